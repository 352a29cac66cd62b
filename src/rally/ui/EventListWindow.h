#pragma once

#include <QDialog>

#include "rally/SessionLists.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace pb {

class EventListModel;

// The list window of a road, bound to its model: "Official Rallys Online" (Championnat) or
// "Public Sessions Online" (PublicFrm) with its password box. It closes when the model ends,
// and closing it any other way is the model's Close.
class EventListWindow final : public QDialog
{
    Q_OBJECT

public:
    EventListWindow(EventListModel& model, const QString& gamePath, const QString& language,
                    QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    QPushButton* enterButton() const { return m_enter; }
    QPushButton* refreshButton() const { return m_refresh; }
    QPushButton* closeButton() const { return m_close; }
    QLineEdit* passwordBox() const { return m_password; }
    QLabel* loadingLabel() const { return m_loading; }
    QLabel* nextTimeLabel() const { return m_nextTime; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void createWidgets();
    void connectModel();
    void showModel();
    QString typedPassword() const;

    EventListModel& m_model;
    bool m_official;
    QListWidget* m_list = nullptr;
    QLabel* m_loading = nullptr;
    QLabel* m_nextTime = nullptr;
    QLineEdit* m_password = nullptr;
    QPushButton* m_enter = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace pb
