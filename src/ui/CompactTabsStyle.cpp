/*
 * Cuts the horizontal padding of tabs to two thirds of the base style's value (12 becomes 8) and
 * passes every other metric through unchanged.
 */
#include "CompactTabsStyle.h"

int CompactTabsStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                  const QWidget* widget) const
{
    const int value = QProxyStyle::pixelMetric(metric, option, widget);
    return metric == PM_TabBarTabHSpace ? value * 2 / 3 : value;
}
