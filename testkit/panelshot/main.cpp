// Shows the choice panel over a game folder and saves a picture of it:
//   panel-screenshot <out.png> [game-folder]
// Without a game folder it writes a small one of its own (pack configuration and one car picture);
// with one (the stand-in game folder after start-up has unpacked its pack configuration) it shows
// that folder's packs and cars, captioned from its English language file as the main window is.

#include <cstdio>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include "app/MainCaptions.h"
#include "core/Waiter.h"
#include "fakes/FakePrompter.h"
#include "fakes/FakeRecordsPanel.h"
#include "prep/ChoicePanel.h"
#include "prep/ui/ChoicePanelView.h"

namespace {

// Answers the panel's questions with fixed values: no rally or run in progress, every pack version
// current, and messages left at their default text. Its settings carry the game folder and a demo
// account.
class DemoHost final : public pb::ChoicePanelHost
{
public:
    explicit DemoHost(QString gamePath) : m_gamePath(std::move(gamePath)) {}
    bool rallyInProgress() const override { return false; }
    bool runPending() const override { return false; }
    bool btbStart() const override { return false; }
    pb::ChoicePanelSettings settings() const override
    {
        pb::ChoicePanelSettings s;
        s.GamePath = m_gamePath;
        s.AccountNumber = QStringLiteral("1042");
        s.LoginName = QStringLiteral("Demo Driver");
        return s;
    }
    void enableCountdownTimer() override {}
    QString messageText(const QString&, const QString& defaultText) const override { return defaultText; }
    bool isPackVersionCurrent(const QString&, const QString&) override { return true; }
    // Installation failures are only printed, so the screenshot is still taken.
    void failInstallation(const QString& detail) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(detail));
    }
    bool canLoadPicture(const QString& path) const override { return pb::canLoadPictureFile(path); }
    void showFieldOfView() override {}

private:
    QString m_gamePath;
};

// Creates missing parent folders first. Returns true only when the file opened and every byte was
// written.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Draws a 320×180 car outline with the name across the top. Parent folders are created before
// saving, because save() does not create them.
bool writeCarPicture(const QString& path, const QColor& colour, const QString& name)
{
    QImage image(320, 180, QImage::Format_RGB32);
    image.fill(QColor(30, 34, 40));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(50, 80, 220, 50, 18, 18);
    painter.drawRoundedRect(100, 55, 110, 40, 14, 14);
    painter.setBrush(QColor(20, 20, 20));
    painter.drawEllipse(75, 115, 40, 40);
    painter.drawEllipse(205, 115, 40, 40);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 10, 320, 30), Qt::AlignCenter, name);
    painter.end();
    QDir().mkpath(QFileInfo(path).absolutePath());
    return image.save(path, "PNG");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Two arguments make the tool write its own folder; three use the folder given on the command
    // line.
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: panel-screenshot <out.png> [game-folder]\n");
        return 2;
    }
    // The temporary folder is created even when a game folder is given, and it is removed when
    // main returns.
    QTemporaryDir game;
    const QString gamePath = argc == 3 ? QString::fromLocal8Bit(argv[2]) : game.path();
    // The pack configuration uses INI form with CRLF line ends: one pack with eight
    // colon-separated slot lines, one of them a separator. Slot 1 names quattro.png, the only
    // picture written below.
    const QByteArray config = "[Nbre_Packs]\r\nnbre=1\r\n[Packs]\r\npack1=Group B Legends\r\n"
                              "[Group B Legends]\r\nversion=1\r\n"
                              "slot0=Lancia 037:Lancia 037:037:l.cam:lancia.png:::\r\n"
                              "slot1=Audi Quattro S1:Audi Quattro:Quattro:q.cam:quattro.png:::\r\n"
                              "slot2=Peugeot 205 T16:Peugeot 205:T16:p.cam:p205.png:::\r\n"
                              "slot3=-------- Prototypes --------\r\n"
                              "slot4=Ford RS200:Ford RS200:RS200:r.cam:rs200.png:::\r\n"
                              "slot5=MG Metro 6R4:MG Metro:6R4:m.cam:metro.png:::\r\n"
                              "slot6=Lancia Delta S4:Lancia Delta:S4:d.cam:delta.png:::\r\n"
                              "slot7=Citroen BX 4TC:Citroen BX:4TC:b.cam:bx.png:::\r\n";
    // Written only when no game folder was given; a given folder is used as it stands.
    if (argc == 2 && (!writeFile(game.filePath("Eyoda7698/Config_P.ini"), config) ||
                      !writeCarPicture(game.filePath("Eyoda7698/CarImages/quattro.png"),
                                       QColor(230, 230, 225), "Audi Quattro S1"))) {
        std::fprintf(stderr, "cannot write the demo game folder\n");
        return 1;
    }

    pb::ChoicePanelControls controls;
    pb::ChoiceState state;
    // CarSlot 1 points at the Audi Quattro slot, so the panel finds the picture written above.
    state.PackIndex = 1;
    state.CarSlot = 1;
    state.CountryIndex = 3;
    state.StageIndex = 1;
    state.ModIndex = 2;
    state.WeatherIndex = 1;
    pb::StageTable stages;
    pb::CarTable cars;
    DemoHost host(gamePath);
    pb::testkit::FakeRecordsPanel records;
    pb::testkit::FakePrompter prompter;
    pb::ChoicePanel panel(controls, state, stages, cars, host, records, prompter, pb::defaultWaiter());

    pb::ChoicePanelView view(controls);
    // The view is connected before the panel fills its lists and loads the earlier choice.
    view.connectPanel(panel, pb::clockFraction());
    panel.FillChoiceCombos();
    panel.LoadOld();
    // Captions come from the folder's English language file when it has one; otherwise the
    // built-in texts stay. Each caption is matched by object name, and only labels and buttons
    // take its text.
    if (const auto captions = pb::interfaceCaptions(gamePath, QStringLiteral("EN"))) {
        for (const pb::ControlCaption& caption : *captions) {
            for (QWidget* control : view.findChildren<QWidget*>(caption.control)) {
                if (auto* label = qobject_cast<QLabel*>(control)) {
                    label->setText(caption.text);
                } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
                    button->setText(caption.text);
                }
            }
        }
    }
    view.setWindowTitle(QStringLiteral("Choice panel"));
    view.show();
    // Processing events lets the shown window lay out and paint before it is grabbed.
    app.processEvents();

    // grab() renders the window into a pixmap, so no screen capture is involved. A failed save
    // exits with code 1.
    if (!view.grab().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot save %s\n", argv[1]);
        return 1;
    }
    return 0;
}
