#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringView>

namespace pb {

// The bytes of one INI file with an index for lookups, under the Windows profile-string rules:
// - a line ends at CR LF, at LF or at a lone CR;
// - a section starts at a line whose first non-blank character is '[' and that holds a ']'; its
//   name is what stands between them, without surrounding blanks;
// - a key line is "key=value" (a line without '=' is a key with an empty value); the key and the
//   value lose their surrounding blanks, a NUL byte ends the value, and one pair of enclosing
//   double or single quotes is then dropped from what is left;
// - blank lines and lines whose first non-blank character is ';' are ignored;
// - names compare without regard to case, and the first of duplicate sections or keys wins
//   (keys of a later section of the same name are never seen);
// - the text is Windows-1252, one byte per character.
// A change rewrites one line or inserts one; every other byte of the file stays as it was.
class IniDocument
{
public:
    IniDocument() = default;
    explicit IniDocument(QByteArray bytes);

    const QByteArray& bytes() const { return m_bytes; }

    // The value of the key, or nothing when the section or the key is missing.
    std::optional<QString> value(QStringView section, QStringView key) const;

    // The names of the section's keys in the order of the file, each once, as the file spells
    // them; empty when the section is missing.
    std::vector<QString> keys(QStringView section) const;

    // Sets the value as given (no quotes added, no blanks removed). An existing key keeps its line
    // up to its old value (spelling, '=' and blanks) and its line ending; a new key goes after the last key
    // of its section, a new section at the end of the file; new lines end in CR LF. Returns whether the bytes
    // changed.
    bool setValue(QStringView section, QStringView key, QStringView value);

private:
    struct Line
    {
        qsizetype begin = 0;
        qsizetype contentEnd = 0; // before the line's CR LF, LF or CR
        qsizetype end = 0;        // after it
    };
    struct Section
    {
        qsizetype headerLine = 0;
        qsizetype lastKeyLine = -1;
        QHash<QString, qsizetype> keys; // folded key name -> line of its first occurrence
    };

    void buildIndex();
    const Section* findSection(QStringView section) const;
    QStringView lineContent(qsizetype line) const;
    void splice(qsizetype from, qsizetype to, const QString& text);

    QByteArray m_bytes;
    QString m_text; // m_bytes decoded; Windows-1252 is one byte per character, so offsets match
    std::vector<Line> m_lines;
    std::vector<Section> m_sections;
    QHash<QString, qsizetype> m_sectionIndex; // folded section name -> index in m_sections
};

} // namespace pb
