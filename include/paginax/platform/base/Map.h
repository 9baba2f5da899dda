// Hash containers that iterate in the order of insertion, so that no result depends on addresses or hash values.
// References to their entries stay valid until the entry is deleted.
#pragma once

#include <paginax/platform/base/Errors.h>
#include <paginax/platform/base/Geometry.h>

#include <list>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Vexo {

constexpr std::size_t CombineHashes(std::size_t seed, std::size_t hash)
{
    constexpr std::size_t largePrime = 0x100000001b3;
    return seed * largePrime + hash;
}

template<class T>
struct CDefaultHash : std::hash<T> {
};

template<class T>
struct CDefaultHash<CBasicPoint<T>> {
    std::size_t operator()(CBasicPoint<T> point) const noexcept { return CombineHashes(point.x, point.y); }
};

template<class T>
struct CDefaultHash<CBasicRect<T>> {
    std::size_t operator()(const CBasicRect<T>& rect) const noexcept
    {
        return CombineHashes(CombineHashes(CombineHashes(rect.left, rect.top), rect.right), rect.bottom);
    }
};

template<class First, class Second>
struct CDefaultHash<std::pair<First, Second>> {
    std::size_t operator()(const std::pair<First, Second>& pair) const
    {
        return CombineHashes(CDefaultHash<First>()(pair.first), CDefaultHash<Second>()(pair.second));
    }
};

// What the set and the map share: entries in order, each found by its key.
template<class Key, class Entry, class Hash>
class COrderedHash {
public:
    COrderedHash() = default;
    COrderedHash(COrderedHash&&) = default;
    COrderedHash(const COrderedHash& other) requires std::copy_constructible<Entry> : entries(other.entries)
    {
        for (auto entry = entries.begin(); entry != entries.end(); ++entry)
            index.emplace(keyOf(*entry), entry);
    }
    COrderedHash& operator=(COrderedHash other)
    {
        entries.swap(other.entries);
        index.swap(other.index);
        return *this;
    }

    int Size() const { return static_cast<int>(entries.size()); }
    bool IsEmpty() const { return entries.empty(); }
    bool Has(const Key& key) const { return index.contains(key); }
    void Reserve(int count) { index.reserve(count); }

    // False when there was no such entry.
    bool Delete(const Key& key)
    {
        const auto found = index.find(key);
        if (found == index.end())
            return false;
        const auto entry = found->second;
        index.erase(found);
        entries.erase(entry);
        return true;
    }
    void DeleteAll()
    {
        index.clear();
        entries.clear();
    }

    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }

protected:
    std::list<Entry> entries;

    Entry* find(const Key& key) const
    {
        const auto found = index.find(key);
        return found == index.end() ? nullptr : &*found->second;
    }
    // The key must be new.
    template<class... Args>
    Entry& append(Args&&... args)
    {
        const auto entry = entries.emplace(entries.end(), std::forward<Args>(args)...);
        index.emplace(keyOf(*entry), entry);
        return *entry;
    }

private:
    std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> index;

    static const Key& keyOf(const Entry& entry)
    {
        if constexpr (std::same_as<Entry, Key>)
            return entry;
        else
            return entry.first;
    }
};

// A set.
template<class T, class Hash = CDefaultHash<T>>
class CHashTable : public COrderedHash<T, T, Hash> {
public:
    // False when the element was there already.
    bool Add(const T& element)
    {
        if (this->Has(element))
            return false;
        this->append(element);
        return true;
    }
};

// One value for a key. Iterates over pairs of key and value.
template<class Key, class Value, class Hash = CDefaultHash<Key>>
class CMap : public COrderedHash<Key, std::pair<const Key, Value>, Hash> {
public:
    // Null for an absent key.
    Value* Lookup(const Key& key)
    {
        auto* entry = this->find(key);
        return entry == nullptr ? nullptr : &entry->second;
    }
    const Value* Lookup(const Key& key) const { return const_cast<CMap*>(this)->Lookup(key); }

    // An absent key raises the internal error.
    Value& Get(const Key& key)
    {
        Value* value = Lookup(key);
        VEXO_ASSUME(value != nullptr);
        return *value;
    }
    const Value& Get(const Key& key) const { return const_cast<CMap*>(this)->Get(key); }

    Value GetOr(const Key& key, Value fallback) const
    {
        const Value* value = Lookup(key);
        return value == nullptr ? fallback : *value;
    }

    // Adds a default value for an absent key.
    Value& operator[](const Key& key)
    {
        Value* value = Lookup(key);
        return value == nullptr ? this->append(key, Value()).second : *value;
    }

    // A key that is there already raises the internal error.
    Value& Add(const Key& key, Value value)
    {
        VEXO_ASSUME(!this->Has(key));
        return this->append(key, std::move(value)).second;
    }

    // A key that is there already keeps its place in the order.
    Value& Set(const Key& key, Value value)
    {
        if (Value* existing = Lookup(key))
            return *existing = std::move(value);
        return this->append(key, std::move(value)).second;
    }

    auto begin() { return this->entries.begin(); }
    auto end() { return this->entries.end(); }
    auto begin() const { return this->entries.begin(); }
    auto end() const { return this->entries.end(); }
};

// Several values for a key. Iterates over all pairs of key and value in the order in which they were added.
template<class Key, class Value, class Hash = CDefaultHash<Key>>
class CMultiMap {
public:
    int Size() const { return static_cast<int>(entries.size()); }
    bool IsEmpty() const { return entries.empty(); }
    bool Has(const Key& key) const { return index.contains(key); }

    // In the order of addition; none for an absent key.
    const std::vector<Value>& Values(const Key& key) const
    {
        static const std::vector<Value> none;
        const auto found = index.find(key);
        return found == index.end() ? none : found->second;
    }

    void Add(const Key& key, const Value& value)
    {
        entries.emplace_back(key, value);
        index[key].push_back(value);
    }
    // Deletes all the key's values, in time linear in the size of the map.
    void Delete(Key key)
    {
        if (index.erase(key) > 0)
            entries.remove_if([&](const auto& entry) { return entry.first == key; });
    }
    void DeleteAll()
    {
        index.clear();
        entries.clear();
    }

    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }

private:
    std::list<std::pair<Key, Value>> entries;
    std::unordered_map<Key, std::vector<Value>, Hash> index;
};

} // namespace Vexo
