#pragma once

#include "ContactDropTarget.h"

#include <QWidget>

class ContactLifecycle;
class ContactSearch;
class ContactTables;
class Prompter;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
struct SearchLists;

// The "Groups" page: the current group, group view, and joining contacts to it or removing
// them from it, one or a range at a time. Contacts dragged from the views are taken while a
// group is named; the drop acts as "Selected" does.
class GroupsPage : public QWidget, public ContactDropTarget {
    Q_OBJECT
public:
    GroupsPage(ContactTables& tables, ContactLifecycle& lifecycle, ContactSearch& search,
               QWidget* parent = nullptr);

    void setPrompter(Prompter* prompter) { m_prompter = prompter; }

    bool groupView() const;
    QString groupText() const;
    // The names offered in the combo.
    void refillGroupNames(const SearchLists& lists);
    bool acceptsContactDrop() const override;
    void contactDropped() override;

    bool JoinToGroup();
    void RemoveFromGroup(bool all, bool fromCursor);

public slots:
    // Any search criterion leaves group view.
    void leaveGroupView();
    // "Selected": joins the current contact to the group, or removes its row in group view.
    void joinOrRemoveCurrent();
    void BitBtnNewAlbumClick();
    void ButtonDeleteAlbumClick();

signals:
    // A group name is asked for on this page: it is to be shown, the maximised views making
    // room for it first.
    void layoutRestoreWanted();
    void pageShowWanted();
    // Removing rows from a group leaves search view.
    void searchViewLeaveWanted();
    // The typed group changed what the status line says the buttons join to.
    void statusRefreshWanted();
    // Enter in the group name moves on to the views while the buttons remove.
    void viewsFocusWanted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ComboBoxAlbumsChange();
    // "Until cursor" and "From cursor": joins or removes the rows up to or from the current.
    void joinOrRemoveRange(bool fromCursor);
    // Follows "Show selected group": the box title, the buttons and the filter.
    void followGroupViewCheck();
    // The group buttons act while a group is named.
    void enableGroupButtons();
    bool groupNamed() const;
    QString trimmedGroupName();
    void setShowAlbum(bool checked);

    ContactTables& m_tables;
    ContactLifecycle& m_lifecycle;
    ContactSearch& m_search;
    Prompter* m_prompter = nullptr;
    QComboBox* m_albums = nullptr;
    QCheckBox* m_showAlbum = nullptr;
    bool m_showAlbumRemembered = false;
    QPushButton* m_deleteAlbum = nullptr;
    QGroupBox* m_addRemove = nullptr;
    QPushButton* m_selected = nullptr;
    QPushButton* m_untilCursor = nullptr;
    QPushButton* m_fromCursor = nullptr;
};
