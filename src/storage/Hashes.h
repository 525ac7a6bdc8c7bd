#pragma once
// Small string-keyed tables. THash keeps the keys: exact case, each key once, listed in the order
// in which they were first set. TStringHash gives every key one text value.

#include "platform/Text.h"

#include <optional>
#include <unordered_map>
#include <vector>

namespace vantor {

class THash {
public:
    virtual ~THash() = default;

    bool contains(TextView key) const;
    std::size_t size() const { return m_keys.size(); }
    bool empty() const { return m_keys.empty(); }
    // The keys in the order in which they were first set.
    const std::vector<Text>& keys() const { return m_keys; }
    virtual void clear();

protected:
    THash() = default;
    THash(const THash&) = default;
    THash& operator=(const THash&) = default;

    // The slot of a key, or nullopt.
    std::optional<std::size_t> slotOf(TextView key) const;
    // The slot of a key, made when it is new (`isNew` then true). The key must not be empty.
    std::size_t slotFor(TextView key, bool& isNew);

private:
    std::vector<Text> m_keys;
    std::unordered_map<Text, std::size_t> m_slots;
};

class TStringHash : public THash {
public:
    // Sets a key's value, replacing an earlier one. An empty key is refused: false, no change.
    bool set(TextView key, Text value);
    // The key's value, or nullopt when the key is not set.
    std::optional<Text> get(TextView key) const;
    // The key's value, or an empty text.
    Text value(TextView key) const { return get(key).value_or(Text()); }
    void clear() override;

private:
    std::vector<Text> m_values;
};

} // namespace vantor
