#pragma once

#include "results/testrecord.h"

#include <QDialog>

class CRecListCtrl;
class ProfileStore;
class QComboBox;

// "用户记录": the ten best results of each record type.
class CRecordDlg final : public QDialog
{
    Q_OBJECT

public:
    // The saved RecordType, or the type of the current test category.
    static RecordType InitialRecordType(const ProfileStore& store, int category);

    CRecordDlg(ProfileStore& store, RecordType recordType, QWidget* parent = nullptr);

    CRecListCtrl* List() const { return list; }
    QComboBox* TypeBox() const { return types; }

    void done(int result) override;

private:
    void applyType(int index);

    ProfileStore& store;
    QComboBox* types;
    CRecListCtrl* list;
};
