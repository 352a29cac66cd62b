#include "core/IniDocument.h"

#include <utility>

#include "core/Text1252.h"

namespace pb {
namespace {

const QString kNewLine = QStringLiteral("\r\n");

// The blanks that the profile functions strip around names and values. A CR never stands inside
// a line: it ends one.
bool isBlank(QChar ch)
{
    return ch == QLatin1Char(' ') || ch == QLatin1Char('\t') || ch == QLatin1Char('\v') ||
           ch == QLatin1Char('\f');
}

QStringView trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && isBlank(text[end - 1])) {
        --end;
    }
    return text.sliced(begin, end - begin);
}

QString foldName(QStringView name)
{
    return trimBlanks(name).toString().toCaseFolded();
}

QStringView dropEnclosingQuotes(QStringView value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first) {
            return value.sliced(1, value.size() - 2);
        }
    }
    return value;
}

} // namespace

IniDocument::IniDocument(QByteArray bytes) : m_bytes(std::move(bytes))
{
    buildIndex();
}

void IniDocument::buildIndex()
{
    m_text = fromWin1252(m_bytes);
    m_lines.clear();
    m_sections.clear();
    m_sectionIndex.clear();

    qsizetype current = -1; // index in m_sections of the section that takes keys; -1 for none
    qsizetype pos = 0;
    const qsizetype size = m_text.size();
    while (pos < size) {
        // A line ends at CR LF, at LF, or at a lone CR, as the profile functions read it.
        qsizetype contentEnd = pos;
        while (contentEnd < size && m_text[contentEnd] != QLatin1Char('\n') &&
               m_text[contentEnd] != QLatin1Char('\r')) {
            ++contentEnd;
        }
        Line line;
        line.begin = pos;
        line.contentEnd = contentEnd;
        line.end = contentEnd;
        if (line.end < size && m_text[line.end] == QLatin1Char('\r')) {
            ++line.end;
        }
        if (line.end < size && m_text[line.end] == QLatin1Char('\n')) {
            ++line.end;
        }
        pos = line.end;
        const qsizetype lineIndex = static_cast<qsizetype>(m_lines.size());
        m_lines.push_back(line);

        const QStringView content = trimBlanks(lineContent(lineIndex));
        if (content.isEmpty() || content.front() == QLatin1Char(';')) {
            continue;
        }
        if (content.front() == QLatin1Char('[')) {
            const qsizetype close = content.indexOf(QLatin1Char(']'));
            if (close < 0) {
                continue; // not a header, and not a key line either
            }
            const QString name = foldName(content.sliced(1, close - 1));
            if (m_sectionIndex.contains(name)) {
                current = -1; // a repeated section is never read
            } else {
                current = static_cast<qsizetype>(m_sections.size());
                m_sections.push_back(Section{lineIndex, -1, {}});
                m_sectionIndex.insert(name, current);
            }
            continue;
        }
        if (current < 0) {
            continue; // keys before the first section, or in a repeated one
        }
        Section& section = m_sections[static_cast<std::size_t>(current)];
        const qsizetype equals = content.indexOf(QLatin1Char('='));
        const QString key = foldName(equals < 0 ? content : content.first(equals));
        if (!section.keys.contains(key)) {
            section.keys.insert(key, lineIndex);
        }
        section.lastKeyLine = lineIndex;
    }
}

QStringView IniDocument::lineContent(qsizetype line) const
{
    const Line& l = m_lines[static_cast<std::size_t>(line)];
    return QStringView(m_text).sliced(l.begin, l.contentEnd - l.begin);
}

const IniDocument::Section* IniDocument::findSection(QStringView section) const
{
    const auto it = m_sectionIndex.constFind(foldName(section));
    if (it == m_sectionIndex.constEnd()) {
        return nullptr;
    }
    return &m_sections[static_cast<std::size_t>(*it)];
}

std::optional<QString> IniDocument::value(QStringView section, QStringView key) const
{
    const Section* found = findSection(section);
    if (found == nullptr) {
        return std::nullopt;
    }
    const auto it = found->keys.constFind(foldName(key));
    if (it == found->keys.constEnd()) {
        return std::nullopt;
    }
    const QStringView content = trimBlanks(lineContent(*it));
    const qsizetype equals = content.indexOf(QLatin1Char('='));
    if (equals < 0) {
        return QString();
    }
    // The profile functions hand a value out as a C string: a NUL byte ends it, and the quotes
    // are then looked for around what is left.
    QStringView text = trimBlanks(content.sliced(equals + 1));
    if (const qsizetype nul = text.indexOf(QChar(u'\0')); nul >= 0) {
        text = text.first(nul);
    }
    return dropEnclosingQuotes(text).toString();
}

bool IniDocument::setValue(QStringView section, QStringView key, QStringView value)
{
    const QStringView sectionName = trimBlanks(section);
    const QStringView keyName = trimBlanks(key);
    const QString keyLine = keyName.toString() + QLatin1Char('=') + value.toString();

    const Section* found = findSection(sectionName);
    if (found == nullptr) {
        QString added;
        if (!m_text.isEmpty() && !m_text.endsWith(QLatin1Char('\n'))) {
            added += kNewLine;
        }
        added += QLatin1Char('[') + sectionName.toString() + QLatin1Char(']') + kNewLine + keyLine + kNewLine;
        splice(m_text.size(), m_text.size(), added);
        return true;
    }

    const auto it = found->keys.constFind(foldName(keyName));
    if (it != found->keys.constEnd()) {
        const Line line = m_lines[static_cast<std::size_t>(*it)];
        const QStringView content = lineContent(*it);
        const qsizetype equals = content.indexOf(QLatin1Char('='));
        // The key keeps its spelling, its '=' and the blanks around it as the file has them; only
        // the value itself changes. A value that brings its own leading blanks replaces the old
        // ones, so writing it again changes nothing.
        const bool ownBlanks =
            !value.isEmpty() && (value.front() == QLatin1Char(' ') || value.front() == QLatin1Char('\t'));
        QString replaced;
        if (equals < 0) {
            replaced = content.toString() + QLatin1Char('=') + value.toString();
        } else {
            qsizetype valueStart = equals + 1;
            while (!ownBlanks && valueStart < content.size() &&
                   (content[valueStart] == QLatin1Char(' ') || content[valueStart] == QLatin1Char('\t'))) {
                ++valueStart;
            }
            replaced = content.first(valueStart).toString() + value.toString();
        }
        const QByteArray encoded = toWin1252(replaced);
        if (QByteArrayView(m_bytes).sliced(line.begin, line.contentEnd - line.begin) == encoded) {
            return false;
        }
        splice(line.begin, line.contentEnd, replaced);
        return true;
    }

    const qsizetype after = found->lastKeyLine >= 0 ? found->lastKeyLine : found->headerLine;
    const Line line = m_lines[static_cast<std::size_t>(after)];
    if (line.contentEnd == line.end) {
        // The last line of the file has no line ending yet.
        splice(line.end, line.end, kNewLine + keyLine + kNewLine);
    } else {
        splice(line.end, line.end, keyLine + kNewLine);
    }
    return true;
}

void IniDocument::splice(qsizetype from, qsizetype to, const QString& text)
{
    m_bytes.replace(from, to - from, toWin1252(text));
    buildIndex();
}

} // namespace pb
