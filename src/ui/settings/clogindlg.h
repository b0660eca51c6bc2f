#pragma once

#include "common/checkedfile.h"
#include "settings/learnerlock.h"

#include <QDialog>
#include <QImage>
#include <QString>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The sign-in dialog: pick a known user or type a new name. Accepting takes
// the user's lock (a user signed in to another copy is refused, and another
// can be picked), copies a user of a read-only program folder to the
// learners' folder and remembers the name in Config.ini as the last user;
// the name is then the signed-in user's. "退出" ends the program.
class CLoginDlg final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int BackgroundWidth = 390;
    static constexpr int BackgroundHeight = 312;

    explicit CLoginDlg(QWidget* parent = nullptr);

    // The signed-in name, once the dialog was accepted.
    QString UserName() const { return name; }
    // Why the signed-in name could not be kept in Config.ini, if it could
    // not: start-up tells it with the other places it cannot write.
    std::optional<WriteError> LastUserNameError() const { return lastUserNameError; }
    // The signed-in user's lock, for the program to hold while it runs.
    LearnerLock TakeLock() { return std::move(lock); }

    // What a copy is told when another one has the user.
    static QString HeldMessage(const LockHolder& holder);

    // The picture behind the controls, 390 x 312, 24 bits.
    static QImage BackgroundPicture();

    void accept() override;
    void reject() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fillList();
    int findExact(const QString& text) const;
    void selectRow(int row);
    void editChanged(const QString& text);
    void listChanged();
    void deleteUser();
    void setEditText(const QString& text);
    bool copyFromReadOnlyFolder();

    QLabel* label;
    QLineEdit* edit;
    QListWidget* list;
    QPushButton* okButton;
    QPushButton* exitButton;
    QPushButton* deleteButton;
    QImage background;

    QString name;
    QString remembered;
    std::optional<WriteError> lastUserNameError;
    LearnerLock lock;
    bool selecting = false; // the program moves the selection, not the user
};
