#pragma once

#include <optional>
#include <vector>

#include <QString>

namespace pb {

// One caption of the main window: the control (a widget, a menu entry, or "lstTab(N)" for the
// times list's column N) and its text.
struct ControlCaption
{
    QString control;
    QString text;
    bool operator==(const ControlCaption&) const = default;
};

// The number of times-list columns whose headers follow the language; the last column keeps its
// built-in header.
inline constexpr int kTranslatedTimesColumns = 15;

// The main window's captions from the "Interface" section of the language's file, in the order
// they are applied: menus, start buttons (each followed by its "Play alone" menu entry, which
// takes the same caption), choice labels, rally controls (the public panel's jump and repair
// buttons take the official panel's keys, the rally light label the light key and a colon),
// records labels, and last the times-list headers 1 to 15. A key missing from the file gives an
// empty caption. Nothing when no language is set or its file is missing: the built-in captions
// stay.
std::optional<std::vector<ControlCaption>> interfaceCaptions(const QString& gamePath,
                                                             const QString& language);

// "lstTab(3)" gives column 3; nothing for any other control name.
std::optional<int> timesListColumn(const QString& control);

} // namespace pb
