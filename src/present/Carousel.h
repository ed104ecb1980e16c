#pragma once

#include <array>
#include <functional>

// The turning drum of the slide show: its angle, the offsets derived from it, and the seven
// slots for the contacts from three before to three after the current one. A slot's textures
// are built once and move from slot to slot as the drum turns.
struct CarouselSlot {
    unsigned small = 0; // the 128-pixel texture; 0 when none
    unsigned large = 0; // the 512-pixel texture
    bool filled() const { return small != 0; }
};

class Carousel {
public:
    static constexpr int Reach = 3; // offsets -3 to +3
    static constexpr float Step = 0.6f;
    static constexpr int Steps = 100; // one transition: 60 degrees

    // The drum's sideways drift and depth at an angle in degrees.
    static float driftX(float angle);
    static float depthZ(float angle);

    // Told of each slot whose textures are dropped.
    std::function<void(CarouselSlot&)> freeSlot;

    float CarouselAngle = 0;
    float X = 0;
    float Z = 3; // the depth at angle 0

    CarouselSlot& slot(int offset) { return m_slots[offset + Reach]; }
    const CarouselSlot& slot(int offset) const { return m_slots[offset + Reach]; }

    // One step of a transition: forward turns by -0.6 degrees, backward by +0.6.
    void turn(bool forward);
    // Keeps the angle between -30 and 30, shifting the slots by one as it wraps, and derives
    // X and Z.
    void normalise();
    // Frees every slot.
    void clear();

private:
    void dropSlot(CarouselSlot& slot);
    std::array<CarouselSlot, 2 * Reach + 1> m_slots{};
};
