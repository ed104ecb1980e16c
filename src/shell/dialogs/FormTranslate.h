#pragma once

#include <QDialog>
#include <QString>
#include <optional>

class QLabel;
class QLineEdit;

// The TRANSLATION window: in capture mode it puts each English text without translation to
// the translator, whose answer joins the table.
class TFormTranslate : public QDialog {
    Q_OBJECT
public:
    explicit TFormTranslate(QWidget* parent = nullptr);
    ~TFormTranslate() override;

    // The translator's answer for `original`; nothing when the window is already asking or the
    // translator switched capture off.
    std::optional<QString> Ask(const QString& original, const QString& context);

    void ButtonAcceptClick();
    void ButtonSameClick();
    void ButtonNoMoreClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_edit;
    QLabel* m_original;
};
