#pragma once

#include <QWidget>
#include <functional>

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
// them from it, one or a range at a time.
class GroupsPage : public QWidget {
    Q_OBJECT
public:
    GroupsPage(ContactTables& tables, ContactLifecycle& lifecycle, ContactSearch& search,
               QWidget* parent = nullptr);

    void setPrompter(Prompter* prompter) { m_prompter = prompter; }
    // Window-level steps: show this page, leave the maximised views, leave search view.
    std::function<void()> showPage, restoreLayout, leaveSearchView;
    // The status line, which says whether the buttons join or remove; the views.
    std::function<void()> showStatus, focusViews;

    bool groupView() const;
    QString groupText() const;
    // The names offered in the combo.
    void refillGroupNames(const SearchLists& lists);
    // Any search criterion leaves group view.
    void leaveGroupView();

    // Contacts dragged from the views are taken while a group is named; the drop acts as
    // "Selected" does.
    bool groupNamed() const;

    bool JoinToGroup();
    void RemoveFromGroup(bool all, bool fromCursor);
    // "Selected": joins the current contact to the group, or removes its row in group view.
    void joinOrRemoveCurrent();

public slots:
    void BitBtnNewAlbumClick();
    void ButtonDeleteAlbumClick();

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
