#pragma once

#include <QGroupBox>
#include <functional>

class QComboBox;

// The "Color" box of the Setup page: twelve swatches and a colour combo that choose the main
// window's colour. Colours are handled in their stored form (0x00BBGGRR, system colours
// negative).
class ColorChoice : public QGroupBox {
    Q_OBJECT
public:
    explicit ColorChoice(QWidget* parent = nullptr);

    // The user chose a colour.
    std::function<void(int storedColor)> colorChosen;
    // Shows the window's colour in the combo without choosing it again.
    void showColor(int storedColor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(int storedColor);

    QComboBox* m_combo = nullptr;
};
