#pragma once

#include <QWidget>

class QListWidget;

namespace pb {

struct StartButtonControls;
class TestTrackStart;

// The BTB test-track list of the main window ("BTB TRACKS TEST (RXTarvo)") bound to its model:
// the entries and the selection follow StartButtonControls::lstBTB, a click selects there, a double
// click asks for the start, and the tool's button asks for its site.
class BtbTrackListView : public QWidget
{
    Q_OBJECT

public:
    explicit BtbTrackListView(StartButtonControls& controls, QWidget* parent = nullptr);
    ~BtbTrackListView() override;

    void connectStarts(TestTrackStart& testTrack);

    QListWidget* list() const { return m_list; }

signals:
    void trackDoubleClicked();
    void toolSiteClicked();

private:
    void show();

    StartButtonControls& m_controls;
    QListWidget* m_list = nullptr;
};

} // namespace pb
