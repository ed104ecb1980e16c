#pragma once

#include <QGroupBox>

class QComboBox;

// The "Color" box of the Setup page: twelve swatches and a colour combo that choose the main
// window's colour. Colours are handled in their stored form (0x00BBGGRR, system colours
// negative).
class ColorChoice : public QGroupBox {
    Q_OBJECT
public:
    explicit ColorChoice(QWidget* parent = nullptr);

    // Shows the window's colour in the combo without choosing it again.
    void showColor(int storedColor);

signals:
    // The user chose a colour.
    void colorChosen(int storedColor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(int storedColor);

    QComboBox* m_combo = nullptr;
};
