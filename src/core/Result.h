#pragma once

#include <optional>
#include <utility>

#include <QString>

namespace pb {

// The outcome of an operation that can fail: I/O, INI writes, HTTP, archives, databases.
// Lookups that can only miss return std::optional instead.
class [[nodiscard]] Status
{
public:
    static Status success() { return Status(); }
    static Status failure(int code, QString message) { return Status(code, std::move(message)); }
    static Status failure(QString message) { return Status(-1, std::move(message)); }

    bool ok() const { return m_code == 0; }
    explicit operator bool() const { return ok(); }
    int code() const { return m_code; }
    const QString& message() const { return m_message; }

private:
    Status() = default;
    Status(int code, QString message) : m_code(code == 0 ? -1 : code), m_message(std::move(message)) {}

    int m_code = 0;
    QString m_message;
};

// A value or the Status saying why there is none.
template <typename T> class [[nodiscard]] Result
{
public:
    Result(T value) : m_value(std::move(value)), m_status(Status::success()) {}
    Result(Status failure) : m_status(std::move(failure)) { Q_ASSERT(!m_status.ok()); }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return *m_value; }
    T& value() & { return *m_value; }
    T&& value() && { return std::move(*m_value); }
    const T& operator*() const& { return *m_value; }
    const T* operator->() const { return &*m_value; }
    T valueOr(T fallback) const { return m_value ? *m_value : std::move(fallback); }
    const Status& status() const { return m_status; }

private:
    std::optional<T> m_value;
    Status m_status;
};

} // namespace pb
