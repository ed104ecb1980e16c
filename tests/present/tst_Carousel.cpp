#include "Carousel.h"

#include <QTest>
#include <cmath>

// The drum's arithmetic: the angle stays within 30 degrees either side, the slots shift with
// each wrap so that a picture keeps its texture, and X and Z follow the angle.
class TestCarousel : public QObject {
    Q_OBJECT

private slots:
    void offsetsFollowTheAngle_data();
    void offsetsFollowTheAngle();
    void forwardTurnBringsTheNextContactToTheCentre();
    void backwardTurnBringsThePreviousContactBack();
    void clearFreesEverySlotOnce();
};

namespace {

// Gives every slot textures numbered by its offset: slot k holds 100 + k and 200 + k.
void fill(Carousel& carousel)
{
    for (int k = -Carousel::Reach; k <= Carousel::Reach; ++k)
        carousel.slot(k) = {unsigned(100 + k), unsigned(200 + k)};
}

} // namespace

void TestCarousel::offsetsFollowTheAngle_data()
{
    QTest::addColumn<float>("angle");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("z");
    QTest::newRow("rest") << 0.0f << 0.0f << 3.0f;
    // X takes the sine of angle / 360 as radians; Z the cosine of the angle in degrees.
    QTest::newRow("30") << 30.0f << float(32.5 * std::sin(30.0 / 360))
                        << float(8 - 5 * std::cos(M_PI / 6));
    QTest::newRow("-30") << -30.0f << float(-32.5 * std::sin(30.0 / 360))
                         << float(8 - 5 * std::cos(M_PI / 6));
    QTest::newRow("12") << 12.0f << float(32.5 * std::sin(12.0 / 360))
                        << float(8 - 5 * std::cos(M_PI / 15));
}

void TestCarousel::offsetsFollowTheAngle()
{
    QFETCH(float, angle);
    QFETCH(float, x);
    QFETCH(float, z);
    Carousel carousel;
    carousel.CarouselAngle = angle;
    carousel.normalise();
    QCOMPARE(carousel.CarouselAngle, angle);
    QVERIFY(std::fabs(carousel.X - x) < 1e-4f);
    QVERIFY(std::fabs(carousel.Z - z) < 1e-4f);
}

void TestCarousel::forwardTurnBringsTheNextContactToTheCentre()
{
    Carousel carousel;
    QList<unsigned> freed;
    carousel.freeSlot = [&](CarouselSlot& slot) { freed << slot.small << slot.large; };
    fill(carousel);
    // Halfway the angle jumps from -30 to +30 while the slots shift towards the lower
    // offsets: the picture on the right becomes the centre one.
    int wrappedAt = 0;
    for (int step = 1; step <= Carousel::Steps; ++step) {
        const float before = carousel.CarouselAngle;
        carousel.turn(true);
        if (carousel.CarouselAngle > before) {
            QCOMPARE(wrappedAt, 0);
            wrappedAt = step;
            QVERIFY(before < -29.3f && carousel.CarouselAngle > 29.3f);
            QCOMPARE(freed, (QList<unsigned>{97, 197}));
            for (int k = -Carousel::Reach; k < Carousel::Reach; ++k)
                QCOMPARE(carousel.slot(k).small, unsigned(100 + k + 1));
            QVERIFY(!carousel.slot(Carousel::Reach).filled());
        }
        QVERIFY(carousel.CarouselAngle >= -30 && carousel.CarouselAngle <= 30);
    }
    QVERIFY2(wrappedAt == 50 || wrappedAt == 51, qPrintable(QString::number(wrappedAt)));
    QVERIFY(std::fabs(carousel.CarouselAngle) < 1e-3f);
    QCOMPARE(carousel.slot(0).large, 201u);
    QCOMPARE(freed.size(), 2); // each slot's textures moved, none built again or freed twice
}

void TestCarousel::backwardTurnBringsThePreviousContactBack()
{
    Carousel carousel;
    QList<unsigned> freed;
    carousel.freeSlot = [&](CarouselSlot& slot) { freed << slot.small; };
    fill(carousel);
    for (int step = 1; step <= Carousel::Steps; ++step)
        carousel.turn(false);
    QVERIFY(std::fabs(carousel.CarouselAngle) < 1e-3f);
    QCOMPARE(freed, QList<unsigned>{103});
    for (int k = -Carousel::Reach + 1; k <= Carousel::Reach; ++k)
        QCOMPARE(carousel.slot(k).small, unsigned(100 + k - 1));
    QVERIFY(!carousel.slot(-Carousel::Reach).filled());
}

void TestCarousel::clearFreesEverySlotOnce()
{
    Carousel carousel;
    int freed = 0;
    carousel.freeSlot = [&](CarouselSlot&) { ++freed; };
    fill(carousel);
    carousel.slot(2) = {};
    carousel.clear();
    QCOMPARE(freed, 6);
    carousel.clear();
    QCOMPARE(freed, 6);
}

QTEST_GUILESS_MAIN(TestCarousel)
#include "tst_Carousel.moc"
