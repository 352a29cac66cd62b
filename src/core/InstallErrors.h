#pragma once

#include <QString>

namespace pb {

// The running list of installation problems found during the program's run (missing files, digest
// mismatches, commands that did not run). The rally close sends it to the server as it stands, so
// nothing secret may ever enter it: archive passwords reach the archiver on its standard input and
// never appear in a command line that could land here.
class InstallErrors
{
public:
    // Appends the item followed by ", ".
    void addItem(const QString& item);

    // Whether an item equal to this one was already added.
    bool contains(const QString& item) const;

    const QString& text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }
    void clear() { m_text.clear(); }

private:
    QString m_text;
};

} // namespace pb
