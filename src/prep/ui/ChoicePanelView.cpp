/*
 * Builds the choice panel's widgets and keeps them in step with the ChoicePanelControls model that
 * the start code reads. Each binding sets a change observer on a model control. The observer
 * copies the control's text, selection, enabled state and visibility into the widget. The control
 * is recorded in m_bound or m_boundLists so the destructor can clear its observer, and the
 * observer is called once to show the current state. Widget actions flow back: a list choice sets
 * the model's index, the checkbox sets its flag, and buttons emit signals that connectPanel and
 * connectStarts route to the panel and start classes.
 */
#include "prep/ui/ChoicePanelView.h"

#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "prep/ChoicePanel.h"
#include "prep/ChoicePanelControls.h"
#include "prep/PlayAloneStart.h"
#include "prep/TestTrackStart.h"

namespace pb {

// Asks the image reader whether the file's content can be read. The image itself is not decoded.
bool canLoadPictureFile(const QString& path)
{
    QImageReader reader(path);
    return reader.canRead();
}

namespace {

// A caption that the language file may replace, found by its control name.
QLabel* captionLabel(const char* name, const QString& caption, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Runs an action when the mouse is released over the widget it watches.
class ReleaseWatch final : public QObject
{
public:
    // The watched widget is the parent, so the filter is deleted with it.
    ReleaseWatch(QWidget* watched, std::function<void()> action)
        : QObject(watched), m_action(std::move(action))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            m_action();
        }
        // Every event is passed on, so the watched widget still receives the release.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

// Rebuilds the combo's items only when the count or any text differs. It then shows the model's
// index and enabled state, and picks page 0 (the combo) when visible or page 1 (the read-only
// text) when hidden. Blocking the combo's signals keeps these changes from reaching its
// connections.
void showList(const ChoiceList& list, QComboBox* combo, QStackedWidget* stack)
{
    const QSignalBlocker block(combo);
    bool same = combo->count() == list.count();
    for (int i = 0; same && i < list.count(); ++i) {
        same = combo->itemText(i) == list.itemText(i);
    }
    if (!same) {
        combo->clear();
        for (const ChoiceList::Item& item : list.items()) {
            combo->addItem(item.text);
        }
    }
    combo->setCurrentIndex(list.currentIndex());
    combo->setEnabled(list.isEnabled());
    stack->setCurrentIndex(list.isVisible() ? 0 : 1);
}

} // namespace

ChoicePanelView::ChoicePanelView(ChoicePanelControls& controls, QWidget* parent)
    : QWidget(parent), m_c(controls)
{
    auto* outer = new QHBoxLayout(this);
    auto* grid = new QGridLayout;
    outer->addLayout(grid);

    // Design order, top to bottom.
    bindList(0, "lblPack", tr("Pack"), m_c.cmbPack, m_c.txtPack);
    bindList(1, "lblMod", tr("Mod"), m_c.cmbMod, m_c.txtMod);
    bindList(2, "lblCar", tr("Car"), m_c.cmbCar, m_c.txtCar);
    bindList(3, "lblTyres", tr("Tires"), m_c.cmbTyre, m_c.txtTyre);
    bindList(4, "lblCountry", tr("Country"), m_c.cmbCountry, m_c.txtCountry);
    bindList(5, "lblStage", tr("Stage"), m_c.cmbStage, m_c.txtStage);
    bindList(6, "lblDamage", tr("Damage"), m_c.cmbDamage, m_c.txtDamage);
    bindList(7, "lblWeather", tr("Weather"), m_c.cmbWeather, m_c.txtWeather);
    bindList(8, "lblNight", tr("Light"), m_c.cmbNight, m_c.txtNight);

    auto* chk = new QCheckBox(tr("Activation cumulative damage"), this);
    chk->setObjectName(QStringLiteral("chkCumulDamages"));
    chk->setAutoFillBackground(true);
    grid->addWidget(chk, 9, 0, 1, 2);
    auto showChk = [this, chk] {
        const QSignalBlocker block(chk);
        chk->setChecked(m_c.chkCumulDamages.isChecked());
        chk->setEnabled(m_c.chkCumulDamages.isEnabled());
        chk->setVisible(m_c.chkCumulDamages.isVisible());
        QPalette palette = chk->palette();
        // A background of zero falls back to the fixed colour.
        const quint32 rgb = m_c.chkCumulDamages.background() ? m_c.chkCumulDamages.background() : 0xFFCC33;
        palette.setColor(QPalette::Window, QColor::fromRgb(rgb));
        chk->setPalette(palette);
    };
    m_c.chkCumulDamages.setChangeObserver(showChk);
    m_bound.push_back(&m_c.chkCumulDamages);
    showChk();
    // showChk blocks the box's signals, so this runs only for the user's clicks. The model is set
    // before the panel is told.
    connect(chk, &QCheckBox::toggled, this, [this](bool on) {
        m_c.chkCumulDamages.setChecked(on);
        emit cumulDamagesClicked();
    });

    // The driver's number and login come from the settings: their characters are shown, never
    // markup.
    auto bindLabel = [this](QLabel* label, PanelControl& control) {
        label->setTextFormat(Qt::PlainText);
        auto show = [label, &control] {
            label->setText(control.text());
            label->setVisible(control.isVisible());
        };
        control.setChangeObserver(show);
        m_bound.push_back(&control);
        show();
    };
    auto* driver = new QHBoxLayout;
    auto* numero = new QLabel(this);
    auto* pseudo = new QLabel(this);
    auto* carName = new QLabel(this);
    driver->addWidget(captionLabel("lblNumber", tr("Number"), this));
    driver->addWidget(numero);
    driver->addWidget(captionLabel("lblLogin", tr("Login"), this));
    driver->addWidget(pseudo);
    driver->addWidget(carName);
    grid->addLayout(driver, 10, 0, 1, 2);
    bindLabel(numero, m_c.lblNumero);
    bindLabel(pseudo, m_c.lblPseudo);
    bindLabel(carName, m_c.lblCarName);

    auto* side = new QVBoxLayout;
    outer->addLayout(side);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("PicImage"));
    // A mouse release over the picture asks for the picture action.
    new ReleaseWatch(picture, [this] { emit pictureClicked(); });
    picture->setFixedSize(240, 135);
    picture->setScaledContents(true);
    // The rows below keep their places whether a picture shows or not.
    QSizePolicy keepPlace = picture->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    picture->setSizePolicy(keepPlace);
    // At the column's left, beside the choice lists: in the online modes the session panels
    // start right of it while it shows.
    side->addWidget(picture, 0, Qt::AlignLeft);
    auto showPicture = [this, picture] {
        // The model's text is the picture's file path. A path that cannot be loaded gives a null
        // pixmap, so the label shows nothing.
        const QPixmap pixmap(m_c.PicImage.text());
        picture->setPixmap(pixmap);
        picture->setVisible(m_c.PicImage.isVisible());
    };
    m_c.PicImage.setChangeObserver(showPicture);
    m_bound.push_back(&m_c.PicImage);
    showPicture();

    auto* tools = new QHBoxLayout;
    struct Tool
    {
        const char* name;
        const char* text;
        PanelControl* control;
        void (ChoicePanelView::*signal)();
    };
    // Entries with a null signal still have their enabled and visible state bound, but a click
    // emits nothing.
    const Tool toolButtons[] = {
        {"cmdRandom", "Random", &m_c.cmdRandom, &ChoicePanelView::randomClicked},
        {"imgFolder", "Folder", &m_c.imgFolder, nullptr},
        {"cmdImg", "Picture", &m_c.cmdImg, &ChoicePanelView::imageClicked},
        {"cmdFOV", "Camera", &m_c.cmdFOV, &ChoicePanelView::fovClicked},
        {"cmdINI", "INI", &m_c.cmdINI, nullptr},
        {"imgSettings", "Settings", &m_c.imgSettings, nullptr},
        {"cmdSend", "Send", &m_c.cmdSend, nullptr},
    };
    for (const Tool& tool : toolButtons) {
        auto* button = new QPushButton(tr(tool.text), this);
        button->setObjectName(QString::fromLatin1(tool.name));
        tools->addWidget(button);
        bindButton(button, *tool.control);
        if (tool.signal != nullptr) {
            connect(button, &QPushButton::clicked, this, tool.signal);
        }
    }

    auto* starts = new QHBoxLayout;
    side->addLayout(starts);
    struct Start
    {
        const char* name;
        const char* text;
        PanelControl* control;
        std::function<void()> clicked;
    };
    // The play buttons share one signal and carry their index: 0 for the game itself and 1 for
    // RBRdll.
    const Start startButtons[] = {
        {"cmdTarvo", "Start Eyoda7698", &m_c.cmdTarvo, [this] { emit packageStartClicked(); }},
        {"cmdRBRPlay(0)", "Start Richard Burns Rally SSE", &m_c.cmdRBRPlay0, [this] { emit playClicked(0); }},
        {"cmdRBRPlay(1)", "Start RBRdll", &m_c.cmdRBRPlay1, [this] { emit playClicked(1); }},
        {"cmdBTB", "BTB / RX", &m_c.cmdBTB, [this] { emit testTrackClicked(); }}};
    for (const Start& start : startButtons) {
        auto* button = new QPushButton(tr(start.text), this);
        button->setObjectName(QString::fromLatin1(start.name));
        starts->addWidget(button);
        bindButton(button, *start.control);
        connect(button, &QPushButton::clicked, this, start.clicked);
    }

    // The progress bar and the tool buttons end the column, below the session panels, which lie
    // over the picture and the start buttons in the online modes.
    side->addStretch();
    auto* progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("ProgressBar1"));
    progress->setRange(0, 100);
    // The bar keeps its space when hidden, so the tool buttons below it do not move.
    QSizePolicy keepBar = progress->sizePolicy();
    keepBar.setRetainSizeWhenHidden(true);
    progress->setSizePolicy(keepBar);
    side->addWidget(progress);
    side->addLayout(tools);
    auto showProgress = [this, progress] {
        progress->setValue(m_c.ProgressBar1.value());
        progress->setVisible(m_c.ProgressBar1.isVisible());
    };
    m_c.ProgressBar1.setChangeObserver(showProgress);
    m_bound.push_back(&m_c.ProgressBar1);
    showProgress();
}

ChoicePanelView::~ChoicePanelView()
{
    // The models outlive the window's widgets.
    for (PanelControl* control : m_bound) {
        control->setChangeObserver({});
    }
    for (ChoiceList* list : m_boundLists) {
        list->setChangeObserver({});
    }
}

void ChoicePanelView::bindList(int row, const char* name, const QString& caption, ChoiceList& list,
                               PanelControl& twin)
{
    // This relies on the constructor's layout: an HBox whose first item is the grid.
    auto* grid = static_cast<QGridLayout*>(static_cast<QHBoxLayout*>(layout())->itemAt(0)->layout());
    grid->addWidget(captionLabel(name, caption, this), row, 0);
    auto* stack = new QStackedWidget(this);
    auto* combo = new QComboBox(stack);
    combo->setMinimumWidth(200);
    auto* text = new QLineEdit(stack);
    text->setReadOnly(true);
    stack->addWidget(combo);
    stack->addWidget(text);
    // The fixed height keeps the row's height the same on either page.
    stack->setFixedHeight(combo->sizeHint().height());
    grid->addWidget(stack, row, 1);

    list.setChangeObserver([&list, combo, stack] { showList(list, combo, stack); });
    m_boundLists.push_back(&list);
    showList(list, combo, stack);
    // activated fires only for the user's choices, so only what the driver picked is written back.
    connect(combo, &QComboBox::activated, this, [&list](int index) { list.setCurrentIndex(index); });

    // The twin shows only its text. Its enabled and visible state are not bound.
    auto showTwin = [&twin, text] { text->setText(twin.text()); };
    twin.setChangeObserver(showTwin);
    m_bound.push_back(&twin);
    showTwin();

    // Kept so that combo() can find a list's combo box later.
    m_lists.push_back(Binding{&list, combo});
}

void ChoicePanelView::bindButton(QPushButton* button, PanelControl& control)
{
    auto show = [button, &control] {
        button->setEnabled(control.isEnabled());
        button->setVisible(control.isVisible());
    };
    control.setChangeObserver(show);
    m_bound.push_back(&control);
    show();
}

// Searches by the list's address and returns null for a list that was never bound.
QComboBox* ChoicePanelView::combo(const ChoiceList& list) const
{
    for (const Binding& binding : m_lists) {
        if (binding.list == &list) {
            return binding.combo;
        }
    }
    return nullptr;
}

void ChoicePanelView::connectPanel(ChoicePanel& panel, FractionSource fraction)
{
    // The fraction source is moved into the slot. The random choice works on the model directly,
    // not through the panel.
    connect(this, &ChoicePanelView::randomClicked, this,
            [this, fraction = std::move(fraction)] { cmdRandom_Click(m_c, fraction); });
    connect(this, &ChoicePanelView::imageClicked, this, [&panel] { panel.cmdImg_Click(); });
    connect(this, &ChoicePanelView::fovClicked, this, [&panel] { panel.cmdFOV_Click(); });
    connect(this, &ChoicePanelView::cumulDamagesClicked, this, [&panel] { panel.chkCumulDamages_Click(); });
}

void ChoicePanelView::connectStarts(StageStart& stageStart, PlayAloneStart& playAlone,
                                    TestTrackStart& testTrack)
{
    // The package start goes straight to StageStart, while the play and test-track buttons go
    // through their own start classes.
    connect(this, &ChoicePanelView::packageStartClicked, this,
            [&stageStart] { stageStart.cmdTarvo_Click(); });
    connect(this, &ChoicePanelView::playClicked, this,
            [&playAlone](int index) { playAlone.cmdRBRPlay_Click(index); });
    connect(this, &ChoicePanelView::testTrackClicked, this, [&testTrack] { testTrack.cmdBTB_Click(); });
}

} // namespace pb
