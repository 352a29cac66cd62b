#pragma once

#include <vector>

#include <QWidget>

#include "prep/RandomChoice.h"

class QComboBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace pb {

class ChoiceList;
class ChoicePanel;
class PanelControl;
class PlayAloneStart;
class StageStart;
class TestTrackStart;
struct ChoicePanelControls;

// Whether the file is a picture this platform can show.
bool canLoadPictureFile(const QString& path);

// The choice panel's widgets, bound to the panel's models: a pick in a combo box sets the
// model's position (which runs the panel's handlers), and every change of a model is shown again
// in its widget. A list hidden by a rule or by the freeze gives its place to its read-only twin.
class ChoicePanelView : public QWidget
{
    Q_OBJECT

public:
    explicit ChoicePanelView(ChoicePanelControls& controls, QWidget* parent = nullptr);
    ~ChoicePanelView() override;

    // Connects the buttons and the check box to the panel's handlers.
    void connectPanel(ChoicePanel& panel, FractionSource fraction);
    // Connects the package start, the two game starts and the test-track button to the starts.
    void connectStarts(StageStart& stageStart, PlayAloneStart& playAlone, TestTrackStart& testTrack);

    QComboBox* combo(const ChoiceList& list) const;

signals:
    void randomClicked();
    void imageClicked();
    void fovClicked();
    void cumulDamagesClicked();
    void packageStartClicked();
    void playClicked(int index);
    void testTrackClicked();
    // The car picture was clicked.
    void pictureClicked();

private:
    // The caption label is named after its control ("lblPack"), as are the buttons, so that the
    // main window's caption loader and its commands find them.
    void bindList(int row, const char* name, const QString& caption, ChoiceList& list, PanelControl& twin);
    void bindButton(QPushButton* button, PanelControl& control);

    ChoicePanelControls& m_c;
    struct Binding
    {
        ChoiceList* list;
        QComboBox* combo;
    };
    std::vector<Binding> m_lists;
    std::vector<PanelControl*> m_bound;
    std::vector<ChoiceList*> m_boundLists;
};

} // namespace pb
