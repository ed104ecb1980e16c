#pragma once

#include <QMainWindow>

class ContactTables;

// The program's main window.
class FormContactManager : public QMainWindow {
    Q_OBJECT
public:
    explicit FormContactManager(ContactTables& tables, QWidget* parent = nullptr);

private:
    ContactTables& m_tables;
};
