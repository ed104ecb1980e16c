#pragma once

#include <QWidget>

class Table;

// The row navigator of a table: first, prior, next, last, insert, delete, edit, post, cancel
// and refresh, each named after the navigator ("DBNavigator3Delete"). Deleting asks no
// question.
class TableNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };

    TableNavigator(Table& table, const char* objectName, QList<Button> buttons,
                   QWidget* parent = nullptr);

private:
    void run(Button button);

    Table& m_table;
};
