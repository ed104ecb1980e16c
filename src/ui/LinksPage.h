#pragma once

#include <QWidget>

class ContactTables;
class PeopleLinks;
class QLabel;
class QTabWidget;
class QTableView;
class TableGridModel;

// The "Links" page: the current contact's links to people, places and events, the ready-made
// tag buttons and the list of every item.
class LinksPage : public QWidget {
    Q_OBJECT
public:
    LinksPage(ContactTables& tables, PeopleLinks& links, QWidget* parent = nullptr);

public slots:
    // The people window's current item picture; `shown` says whether that window shows one.
    void showItemPicture(const QImage& picture, bool shown);

signals:
    // "Manage People, Places and Events": the people window is to be shown.
    void peopleWindowWanted();
    // A link was made: the keyboard goes back to the contact views.
    void viewsFocusWanted();

private:
    QWidget* buildTagTab(const char* objectName, const char* caption,
                         const QList<const char*>& tags);
    QWidget* buildListTab();
    void Button3Click();
    void DBGrid1DblClick();
    void BitBtn18Click();
    void PageControlLinksOptionsChange(int index);
    // Links the current contact to the people table's current item.
    void linkCurrentItem();

    ContactTables& m_tables;
    PeopleLinks& m_links;
    TableGridModel* m_linkRows = nullptr;
    TableGridModel* m_items = nullptr;
    QTabWidget* m_options = nullptr;
    QWidget* m_listTab = nullptr;
    QLabel* m_doubleClickHint = nullptr;
    QLabel* m_imageWho = nullptr;
};
