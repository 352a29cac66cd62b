#include "prep/StageList.h"

#include <cstddef>

namespace pb {
namespace {

// Entries whose list text or map number is not the record's Name and TrackId.
struct ListOverride
{
    int group;
    int stage;
    const char* text;
    qint32 mapId;
};

constexpr ListOverride kOverrides[] = {
    {2, 0, "New Bobs", 31},
    {2, 4, "New Bobs II", 35},
    {5, 4, "Prospect Ridge II", 65},
    {13, 5, "ROC reverse", 41},
};

} // namespace

std::vector<ChoiceList::Item> stageListItems(const StageTable& table, int group)
{
    std::vector<ChoiceList::Item> items;
    const int count = table.stageCount(group);
    items.reserve(static_cast<std::size_t>(count));
    for (int stage = 0; stage < count; ++stage) {
        const StageInfo& info = table.at(group, stage);
        ChoiceList::Item item{info.Name, info.TrackId};
        for (const ListOverride& o : kOverrides) {
            if (o.group == group && o.stage == stage) {
                item = ChoiceList::Item{QString::fromLatin1(o.text), o.mapId};
            }
        }
        items.push_back(std::move(item));
    }
    return items;
}

void FillStageCombo(ChoiceList& cmbStage, StageTable& table, int group, qint32& stageIndex)
{
    cmbStage.clear();
    table.InitStages();
    for (const ChoiceList::Item& item : stageListItems(table, group)) {
        cmbStage.addItem(item.text, item.data);
    }
    const int last = cmbStage.count() - 1;
    if (stageIndex > last) {
        stageIndex = last;
    }
    // Runs the stage handler for any position from 0 on; a position below -1 is refused and
    // leaves the list without a selection.
    cmbStage.setCurrentIndex(stageIndex);
}

} // namespace pb
