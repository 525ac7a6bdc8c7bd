#pragma once
// The entries of one folder by name, as the simulation of a run keeps them: an open-addressed
// table whose names are held as bytes in one block and looked up by a view of the name, so a
// folder of 100,000 names costs a few megabytes and a lookup makes no text. The bytes of a name
// are UTF-8 extended to every 32-bit value (surrogates and the characters that stand for raw
// bytes keep their own forms), so two different texts never share a key.

#include "platform/Text.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

namespace name_table {

// `text` in the table's byte form, appended to `out`.
void appendKey(std::string& out, TextView text);
// The text of a key made by appendKey.
Text textOfKey(std::string_view key);
std::uint32_t hashKey(std::string_view key);

} // namespace name_table

template <class Value> class NameTable {
public:
    std::size_t size() const { return m_live; }
    bool empty() const { return m_live == 0; }

    // Room for `count` names without growing.
    void reserve(std::size_t count) {
        m_items.reserve(count);
        if (count * 4 > m_slots.size() * 3) {
            rehash(slotsFor(count));
        }
    }

    // What stands under `name`; nullptr when nothing does. Valid until the table changes.
    Value* find(TextView name) {
        const std::size_t slot = findSlot(keyOf(name));
        return slot == kNotFound ? nullptr : &m_items[m_slots[slot].item].value;
    }
    const Value* find(TextView name) const {
        const std::size_t slot = findSlot(keyOf(name));
        return slot == kNotFound ? nullptr : &m_items[m_slots[slot].item].value;
    }
    bool contains(TextView name) const { return find(name) != nullptr; }

    // `value` under `name`, in place of what stood there.
    Value& set(TextView name, const Value& value) {
        const std::string_view key = keyOf(name);
        if (const std::size_t slot = findSlot(key); slot != kNotFound) {
            Value& there = m_items[m_slots[slot].item].value;
            there = value;
            return there;
        }
        return add(key, value);
    }

    // Whether something stood under `name`; it does not any more.
    bool erase(TextView name) {
        const std::size_t slot = findSlot(keyOf(name));
        if (slot == kNotFound) {
            return false;
        }
        const std::uint32_t index = m_slots[slot].item;
        m_slots[slot].item = kErasedSlot;
        ++m_erasedSlots;
        m_garbage += m_items[index].length;
        m_items[index].length = kFreeItem;
        m_freeItems.push_back(index);
        --m_live;
        return true;
    }

    void clear() { *this = NameTable(); }

    // Calls f(name, value) for every entry, in no particular order.
    template <class F> void forEach(F&& f) const {
        for (const Item& item : m_items) {
            if (item.length != kFreeItem) {
                f(name_table::textOfKey(std::string_view(m_bytes).substr(item.offset, item.length)),
                  item.value);
            }
        }
    }

private:
    static constexpr std::uint32_t kEmptySlot = ~std::uint32_t{0};
    static constexpr std::uint32_t kErasedSlot = kEmptySlot - 1;
    static constexpr std::uint32_t kFreeItem = ~std::uint32_t{0};
    static constexpr std::size_t kNotFound = ~std::size_t{0};

    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t item = kEmptySlot;
    };
    struct Item {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        Value value{};
    };

    std::string_view keyOf(TextView name) const {
        m_scratch.clear();
        name_table::appendKey(m_scratch, name);
        return m_scratch;
    }
    std::string_view keyAt(const Item& item) const {
        return std::string_view(m_bytes).substr(item.offset, item.length);
    }

    std::size_t findSlot(std::string_view key) const {
        if (m_slots.empty()) {
            return kNotFound;
        }
        const std::uint32_t hash = name_table::hashKey(key);
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = m_slots[i];
            if (slot.item == kEmptySlot) {
                return kNotFound;
            }
            if (slot.item != kErasedSlot && slot.hash == hash && keyAt(m_items[slot.item]) == key) {
                return i;
            }
        }
    }

    Value& add(std::string_view key, const Value& value) {
        if ((m_live + m_erasedSlots + 1) * 4 > m_slots.size() * 3) {
            rehash(slotsFor(m_live + 1));
        }
        if (m_garbage > 4096 && m_garbage * 2 > m_bytes.size()) {
            compact();
        }
        const std::uint32_t hash = name_table::hashKey(key);
        std::uint32_t index = 0;
        if (!m_freeItems.empty()) {
            index = m_freeItems.back();
            m_freeItems.pop_back();
        } else {
            index = static_cast<std::uint32_t>(m_items.size());
            m_items.emplace_back();
        }
        Item& item = m_items[index];
        item.offset = static_cast<std::uint32_t>(m_bytes.size());
        item.length = static_cast<std::uint32_t>(key.size());
        item.value = value;
        m_bytes.append(key);
        place(hash, index);
        ++m_live;
        return item.value;
    }

    void place(std::uint32_t hash, std::uint32_t index) {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t i = hash & mask;
        while (m_slots[i].item != kEmptySlot && m_slots[i].item != kErasedSlot) {
            i = (i + 1) & mask;
        }
        if (m_slots[i].item == kErasedSlot) {
            --m_erasedSlots;
        }
        m_slots[i] = Slot{hash, index};
    }

    // Half full at most after growing.
    static std::size_t slotsFor(std::size_t count) {
        std::size_t slots = 16;
        while (slots < count * 2) {
            slots *= 2;
        }
        return slots;
    }

    void rehash(std::size_t slots) {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(slots, Slot{});
        m_erasedSlots = 0;
        for (const Slot& slot : old) {
            if (slot.item != kEmptySlot && slot.item != kErasedSlot) {
                place(slot.hash, slot.item);
            }
        }
    }

    // The bytes of the names that are gone are dropped.
    void compact() {
        std::string bytes;
        bytes.reserve(m_bytes.size() - m_garbage);
        for (Item& item : m_items) {
            if (item.length != kFreeItem) {
                const auto offset = static_cast<std::uint32_t>(bytes.size());
                bytes.append(keyAt(item));
                item.offset = offset;
            }
        }
        m_bytes = std::move(bytes);
        m_garbage = 0;
    }

    std::vector<Slot> m_slots;
    std::vector<Item> m_items;
    std::vector<std::uint32_t> m_freeItems;
    std::string m_bytes;
    std::size_t m_garbage = 0;
    std::size_t m_live = 0;
    std::size_t m_erasedSlots = 0;
    mutable std::string m_scratch;
};

} // namespace vantor
