#pragma once

#include <array>

#include <QWidget>

#include "rally/RallyState.h"

class QListWidget;
class QPushButton;

namespace pb {

class ItineraryModel;

// The itinerary list (LstLive) and the 15 stage buttons (cmdEs) over the ItineraryModel. A stage
// button asks for its stage's information box; the window hands that to the stage loading.
class ItineraryView final : public QWidget
{
    Q_OBJECT

public:
    explicit ItineraryView(ItineraryModel& model, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    QPushButton* stageButton(int stage) const;

signals:
    void stageInfoRequested(int stage);

private:
    void createWidgets();
    void connectModel();
    void showModel();

    ItineraryModel& m_model;
    QListWidget* m_list = nullptr;
    std::array<QPushButton*, MaxStages + 1> m_buttons{};
};

} // namespace pb
