#pragma once

#include <QGroupBox>

class ProgramCopy;

// "Copy Program and Data" on the Import page: copies the program with its data to another
// disk or removable medium.
class ProgramCopyBox : public QGroupBox {
    Q_OBJECT
public:
    explicit ProgramCopyBox(QWidget* parent = nullptr);

    void setProgramCopy(ProgramCopy* copy) { m_copy = copy; }

private:
    ProgramCopy* m_copy = nullptr;
};
