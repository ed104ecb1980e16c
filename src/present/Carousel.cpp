#include "Carousel.h"

#include <cmath>
#include <numbers>

float Carousel::driftX(float angle)
{
    // The quotient is taken as radians: a small sideways sway, as the drum always swayed.
    return 32.5f * std::sin(angle / 360.0f);
}

float Carousel::depthZ(float angle)
{
    return 8.0f - 5.0f * std::cos(angle * std::numbers::pi_v<float> / 180.0f);
}

void Carousel::turn(bool forward)
{
    CarouselAngle += forward ? -Step : Step;
    normalise();
}

void Carousel::dropSlot(CarouselSlot& slot)
{
    if (slot.filled() || slot.large != 0) {
        if (freeSlot)
            freeSlot(slot);
    }
    slot = CarouselSlot();
}

void Carousel::normalise()
{
    if (CarouselAngle > 30) {
        // Backward: the previous contact comes to the centre.
        CarouselAngle -= 60;
        dropSlot(m_slots.back());
        for (int k = Reach; k > -Reach; --k)
            slot(k) = slot(k - 1);
        slot(-Reach) = CarouselSlot();
    } else if (CarouselAngle < -30) {
        // Forward: the next contact comes to the centre.
        CarouselAngle += 60;
        dropSlot(m_slots.front());
        for (int k = -Reach; k < Reach; ++k)
            slot(k) = slot(k + 1);
        slot(Reach) = CarouselSlot();
    }
    X = driftX(CarouselAngle);
    Z = depthZ(CarouselAngle);
}

void Carousel::clear()
{
    for (CarouselSlot& each : m_slots)
        dropSlot(each);
}
