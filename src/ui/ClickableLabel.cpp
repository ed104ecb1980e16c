/*
 * Emits clicked after the label's usual handling of a mouse release.
 */
#include "ClickableLabel.h"

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    emit clicked();
}
