// A hash table in one array, for small keys and values in inner loops. It cannot be walked, so no result can depend
// on its order. Adding or erasing an entry may move the others.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Paginax {

template<class Key, class Value, class Hash = std::hash<Key>>
class CFlatMap {
public:
    explicit CFlatMap(std::size_t expectedCount = 0)
        : slots(std::bit_ceil(std::max(slotsPerEntry * expectedCount, minSlotCount)))
    {
    }

    // Null when the key is absent.
    const Value* Find(const Key& key) const
    {
        const CSlot& slot = slots[placeOf(key)];
        return slot.isUsed ? &slot.value : nullptr;
    }

    // The key's value and whether it is new. A key that is there already keeps its value.
    std::pair<Value&, bool> TryAdd(const Key& key, const Value& value)
    {
        if (slotsPerEntry * (count + 1) > slots.size())
            grow();
        CSlot& slot = slots[placeOf(key)];
        const bool isNew = !slot.isUsed;
        if (isNew) {
            slot = { key, value, true };
            ++count;
        }
        return { slot.value, isNew };
    }

    // Does nothing for an absent key.
    void Erase(const Key& key)
    {
        std::size_t hole = placeOf(key);
        if (!slots[hole].isUsed)
            return;
        // A search stops at a free slot, so the entries that were pushed past this one move back.
        for (std::size_t place = wrapped(hole + 1); slots[place].isUsed; place = wrapped(place + 1)) {
            if (wrapped(place - homeOf(slots[place].key)) >= wrapped(place - hole)) {
                slots[hole] = slots[place];
                hole = place;
            }
        }
        slots[hole].isUsed = false;
        --count;
    }

private:
    // Searches stay short while half of the slots are free.
    static constexpr std::size_t slotsPerEntry = 2;
    static constexpr std::size_t minSlotCount = 16;
    // 2^64 over the golden ratio: the top bits of a product with it scatter keys that are evenly spaced.
    static constexpr std::uint64_t scatter = 0x9E3779B97F4A7C15;

    struct CSlot {
        Key key{};
        Value value{};
        bool isUsed = false;
    };

    // Their number is a power of two.
    std::vector<CSlot> slots;
    std::size_t count = 0;

    std::size_t wrapped(std::size_t place) const { return place & (slots.size() - 1); }
    std::size_t homeOf(const Key& key) const
    {
        return Hash()(key) * scatter >> std::countl_zero<std::uint64_t>(slots.size() - 1);
    }

    // The key's slot, or the free one where it belongs.
    std::size_t placeOf(const Key& key) const
    {
        std::size_t place = homeOf(key);
        while (slots[place].isUsed && slots[place].key != key)
            place = wrapped(place + 1);
        return place;
    }

    void grow()
    {
        for (const CSlot& slot : std::exchange(slots, std::vector<CSlot>(2 * slots.size()))) {
            if (slot.isUsed)
                slots[placeOf(slot.key)] = slot;
        }
    }
};

} // namespace Paginax
