#pragma once
// The entries of one folder by name, as the simulation of a run keeps them: an open-addressed
// table whose names are held as bytes in one block and looked up by a view of the name, so a
// folder of 100,000 names costs a few megabytes and a lookup makes no text. The bytes of a name
// are UTF-8 extended to every 32-bit value (surrogates and the characters that stand for raw
// bytes keep their own forms), so two different texts never share a key.
// Each entry has a handle, its place in the table, which stays its own while it stands in it
// (renamed or not): a caller that keeps it reaches the entry again without a lookup.

#include "platform/Text.h"

#include <algorithm>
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
void appendTextOfKey(Text& text, std::string_view key);
std::uint32_t hashKey(std::string_view key);

// A name in the table's byte form with its hash, made once for every lookup of one change (a
// move finds, erases and places the same two names). Kept and assigned again, it allocates
// nothing once its buffer is large enough.
class Key {
public:
    Key() = default;
    explicit Key(TextView name) { assign(name); }
    const Key& assign(TextView name) {
        m_bytes.clear();
        appendKey(m_bytes, name);
        m_hash = hashKey(m_bytes);
        return *this;
    }
    std::string_view bytes() const { return m_bytes; }
    std::uint32_t hash() const { return m_hash; }

private:
    std::string m_bytes;
    std::uint32_t m_hash = 0;
};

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

    using Key = name_table::Key;

    // What stands under `name`; nullptr when nothing does. Valid until the table changes.
    Value* find(TextView name) { return find(keyOf(name)); }
    const Value* find(TextView name) const { return find(keyOf(name)); }
    Value* find(const Key& key) { return valueAt(findSlot(key.bytes(), key.hash())); }
    const Value* find(const Key& key) const {
        const std::size_t slot = findSlot(key.bytes(), key.hash());
        return slot == kNotFound ? nullptr : &m_items[m_slots[slot].item].value;
    }
    bool contains(TextView name) const { return find(name) != nullptr; }
    bool contains(const Key& key) const { return find(key) != nullptr; }

    // `value` under `name`, in place of what stood there.
    Value& set(TextView name, const Value& value) { return set(keyOf(name), value); }
    Value& set(const Key& key, const Value& value) {
        if (const std::size_t slot = findSlot(key.bytes(), key.hash()); slot != kNotFound) {
            Value& there = m_items[m_slots[slot].item].value;
            there = value;
            return there;
        }
        return add(key.bytes(), key.hash(), value);
    }

    // set, giving the entry's handle.
    std::uint32_t put(TextView name, const Value& value) {
        const Key& key = keyOf(name);
        if (const std::size_t slot = findSlot(key.bytes(), key.hash()); slot != kNotFound) {
            const std::uint32_t index = m_slots[slot].item;
            m_items[index].value = value;
            return index;
        }
        add(key.bytes(), key.hash(), value);
        return m_lastAdded;
    }

    // The entry of a handle; nullptr once it no longer stands in the table.
    Value* valueOf(std::uint32_t handle) {
        return handle < m_items.size() && m_items[handle].length != kFreeItem
                   ? &m_items[handle].value
                   : nullptr;
    }
    // Whether the entry of a handle stands under the name `prefix` + its name as it was when
    // prefixNames put the prefix before it (and has not been renamed since).
    bool prefixedBy(std::uint32_t handle, std::string_view prefix) const {
        return handle < m_items.size() && m_items[handle].length != kFreeItem &&
               m_items[handle].prefixed && m_prefix == prefix;
    }

    // rename for the entry of a handle, which stands in the table.
    bool rename(std::uint32_t handle, const Key& to) {
        if (findSlot(to.bytes(), to.hash()) != kNotFound) {
            return false;
        }
        renameAt(slotOf(handle), to);
        return true;
    }
    // erase for the entry of a handle, which stands in the table.
    void erase(std::uint32_t handle) { eraseAt(slotOf(handle)); }

    // Whether something stood under `name`; it does not any more.
    bool erase(TextView name) { return erase(keyOf(name)); }
    bool erase(const Key& key) {
        const std::size_t slot = findSlot(key.bytes(), key.hash());
        if (slot == kNotFound) {
            return false;
        }
        eraseAt(slot);
        return true;
    }

    // What stands under `from` stands under `to` instead, at its place in forEach's order (as
    // erasing it and setting it under `to` would leave it). False, and nothing changes, when
    // nothing stands under `from` or something stands under `to`.
    bool rename(const Key& from, const Key& to) {
        const std::size_t slot = findSlot(from.bytes(), from.hash());
        if (slot == kNotFound || findSlot(to.bytes(), to.hash()) != kNotFound) {
            return false;
        }
        renameAt(slot, to);
        return true;
    }

    // Calls f(value) for every entry, in forEach's order, without making the names.
    template <class F> void forEachValue(F&& f) const {
        for (const Item& item : m_items) {
            if (item.length != kFreeItem) {
                f(item.value);
            }
        }
    }

    // Puts `prefix` before the name of every entry whose value `chosen` picks, each keeping its
    // place in forEach's order and its handle, and tells told(value, new key) of each: what
    // renaming them one after another would leave, done in one pass (`told` is called once the
    // table is whole). Refused (false, and nothing changes) when a name of the table starts with
    // `prefix`, so that a name made could already be taken or one entry's new name another's old
    // one, or when a name made would be longer than `longest` bytes in the table's byte form.
    // The names are not made: each entry is marked as standing under the prefix and its name,
    // and found under that name from then on; only a second prefix writes the first out.
    template <class Chosen, class Told>
    bool prefixNames(const Key& prefix, std::size_t longest, Chosen&& chosen, Told&& told) {
        const std::string_view start = prefix.bytes();
        std::size_t picked = 0;
        for (const Item& item : m_items) {
            if (item.length == kFreeItem) {
                continue;
            }
            if (startsWith(item, start)) {
                return false;
            }
            if (chosen(item.value)) {
                if (start.size() + nameLength(item) > longest) {
                    return false;
                }
                ++picked;
            }
        }
        if (picked == 0) {
            return true;
        }
        if (m_prefixed != 0 && m_prefix != start) {
            writePrefixesOut();
        }
        m_prefix.assign(start);
        for (Item& item : m_items) {
            if (item.length != kFreeItem && !item.prefixed && chosen(item.value)) {
                item.prefixed = true;
                ++m_prefixed;
            }
        }
        std::string name;
        for (const Item& item : m_items) {
            if (item.length != kFreeItem && startsWith(item, start)) {
                name.assign(start).append(keyAt(item));
                told(item.value, std::string_view(name));
            }
        }
        return true;
    }

    void clear() { *this = NameTable(); }

    // Calls f(name, value) for every entry, in no particular order.
    template <class F> void forEach(F&& f) const {
        for (const Item& item : m_items) {
            if (item.length != kFreeItem) {
                Text name;
                if (item.prefixed) {
                    name_table::appendTextOfKey(name, m_prefix);
                }
                name_table::appendTextOfKey(name, keyAt(item));
                f(std::move(name), item.value);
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
    // An entry: its name's bytes in the block (after m_prefix when `prefixed`), and the hash
    // of those bytes, under which its slot is.
    struct Item {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        std::uint32_t hash = 0;
        bool prefixed = false;
        Value value{};
    };

    const Key& keyOf(TextView name) const { return m_scratch.assign(name); }
    std::string_view keyAt(const Item& item) const {
        return std::string_view(m_bytes).substr(item.offset, item.length);
    }
    std::size_t nameLength(const Item& item) const {
        return item.length + (item.prefixed ? m_prefix.size() : 0);
    }
    // Whether the entry's name starts with `start`.
    bool startsWith(const Item& item, std::string_view start) const {
        const std::string_view own = keyAt(item);
        if (!item.prefixed) {
            return own.starts_with(start);
        }
        const std::size_t common = std::min(start.size(), m_prefix.size());
        return start.substr(0, common) == std::string_view(m_prefix).substr(0, common) &&
               own.starts_with(start.substr(common));
    }
    Value* valueAt(std::size_t slot) {
        return slot == kNotFound ? nullptr : &m_items[m_slots[slot].item].value;
    }

    // The slot of the name `key` (its bytes hash to `hash`). A prefixed entry is found by its
    // bytes after the prefix.
    std::size_t findSlot(std::string_view key, std::uint32_t hash) const {
        const std::size_t own = probe(key, hash, false);
        if (own != kNotFound || m_prefixed == 0 || !key.starts_with(m_prefix)) {
            return own;
        }
        const std::string_view rest = key.substr(m_prefix.size());
        return probe(rest, name_table::hashKey(rest), true);
    }
    std::size_t probe(std::string_view bytes, std::uint32_t hash, bool prefixed) const {
        if (m_slots.empty()) {
            return kNotFound;
        }
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = m_slots[i];
            if (slot.item == kEmptySlot) {
                return kNotFound;
            }
            if (slot.item != kErasedSlot && slot.hash == hash) {
                const Item& item = m_items[slot.item];
                if (item.prefixed == prefixed && keyAt(item) == bytes) {
                    return i;
                }
            }
        }
    }
    // The slot of the entry of a handle, which stands in the table.
    std::size_t slotOf(std::uint32_t handle) const {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = m_items[handle].hash & mask;; i = (i + 1) & mask) {
            if (m_slots[i].item == handle) {
                return i;
            }
        }
    }

    // The item of the slot, which is erased.
    std::uint32_t unslot(std::size_t slot) {
        const std::uint32_t index = m_slots[slot].item;
        m_slots[slot].item = kErasedSlot;
        ++m_erasedSlots;
        return index;
    }

    void eraseAt(std::size_t slot) {
        const std::uint32_t index = unslot(slot);
        Item& item = m_items[index];
        m_garbage += item.length;
        item.length = kFreeItem;
        if (item.prefixed) {
            item.prefixed = false;
            --m_prefixed;
        }
        m_freeItems.push_back(index);
        --m_live;
    }

    void renameAt(std::size_t slot, const Key& to) {
        const std::uint32_t index = unslot(slot);
        // Out of the table while it may grow or drop the bytes of names that are gone.
        m_garbage += m_items[index].length;
        m_items[index].length = kFreeItem;
        makeRoom(m_live - 1);
        Item& item = m_items[index];
        if (item.prefixed) {
            item.prefixed = false;
            --m_prefixed;
        }
        item.offset = static_cast<std::uint32_t>(m_bytes.size());
        item.length = static_cast<std::uint32_t>(to.bytes().size());
        item.hash = to.hash();
        m_bytes.append(to.bytes());
        place(to.hash(), index);
    }

    // Slots for one entry more than `live`, and the bytes of erased names dropped when they are
    // most of the block.
    void makeRoom(std::size_t live) {
        if ((live + m_erasedSlots + 1) * 4 > m_slots.size() * 3) {
            rehash(slotsFor(live + 1));
        }
        if (m_garbage > 4096 && m_garbage * 2 > m_bytes.size()) {
            compact();
        }
    }

    Value& add(std::string_view key, std::uint32_t hash, const Value& value) {
        makeRoom(m_live);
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
        item.hash = hash;
        item.prefixed = false;
        item.value = value;
        m_bytes.append(key);
        place(hash, index);
        ++m_live;
        m_lastAdded = index;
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

    // Every prefixed entry's name written out whole (the prefix and its name), in slots for as
    // many entries as there are.
    void writePrefixesOut() {
        std::string bytes;
        bytes.reserve(m_bytes.size() - m_garbage + m_prefixed * m_prefix.size());
        m_slots.assign(slotsFor(m_live), Slot{});
        m_erasedSlots = 0;
        for (std::uint32_t index = 0; index < m_items.size(); ++index) {
            Item& item = m_items[index];
            if (item.length == kFreeItem) {
                continue;
            }
            const std::string_view old = keyAt(item);
            const auto offset = static_cast<std::uint32_t>(bytes.size());
            if (item.prefixed) {
                bytes.append(m_prefix);
                item.prefixed = false;
            }
            bytes.append(old);
            item.offset = offset;
            item.length = static_cast<std::uint32_t>(bytes.size() - offset);
            item.hash = name_table::hashKey(std::string_view(bytes).substr(offset));
            place(item.hash, index);
        }
        m_bytes = std::move(bytes);
        m_garbage = 0;
        m_prefixed = 0;
    }

    std::vector<Slot> m_slots;
    std::vector<Item> m_items;
    std::vector<std::uint32_t> m_freeItems;
    std::string m_bytes;
    std::size_t m_garbage = 0;
    std::size_t m_live = 0;
    std::size_t m_erasedSlots = 0;
    // The prefix before the names of the prefixed entries, and how many there are.
    std::string m_prefix;
    std::size_t m_prefixed = 0;
    std::uint32_t m_lastAdded = 0;
    mutable Key m_scratch;
};

} // namespace vantor
