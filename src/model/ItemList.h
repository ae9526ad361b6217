// The owning, ordered list in which every record keeps its child records (and the editor its rows).
// Items are compared by identity, never by content.
#pragma once

#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "platform/Dialogs.h"

template <class T> class TItemList {
public:
    TItemList() = default;
    TItemList(TItemList&&) noexcept = default;
    TItemList& operator=(TItemList&& other) noexcept {
        if (this != &other) {
            Clear();
            Items_ = std::move(other.Items_);
        }
        return *this;
    }
    // A deep copy: the copy holds a new copy of every item (its Clone), in the same order. So a record
    // copied by the compiler copies its child lists whole, and every field it has, by construction.
    TItemList(const TItemList& other) {
        Items_.reserve(other.Items_.size());
        for (const auto& item : other.Items_)
            Items_.push_back(std::unique_ptr<T>(static_cast<T*>(item->Clone().release())));
    }
    TItemList& operator=(const TItemList& other) {
        if (this != &other) *this = TItemList(other);
        return *this;
    }
    ~TItemList() { Clear(); }

    // Appends at the end and takes the item over; the index of the new item.
    int Add(std::unique_ptr<T> item) {
        Items_.push_back(std::move(item));
        return static_cast<int>(Items_.size()) - 1;
    }

    // Destroys every item in index order.
    void Clear() {
        for (auto& item : Items_)
            item.reset();
        Items_.clear();
    }

    // No range test: the caller keeps to 0 <= index < NrOfItems().
    T* Items(int index) const { return Items_[static_cast<std::size_t>(index)].get(); }

    // Destroys the item at the index and puts the new one in its place. Refused (-1, with a message)
    // for an index out of range; the item then stays with the caller.
    int ModifyI(int index, std::unique_ptr<T>&& item) {
        if (index < 0 || index >= NrOfItems()) {
            Dialogs().ShowMessage("TItemList.ModifyI: index >= NrOfItems!");
            return -1;
        }
        Items_[static_cast<std::size_t>(index)] = std::move(item);
        return 0;
    }

    int NrOfItems() const { return static_cast<int>(Items_.size()); }

    // Finds the item by identity and deletes it; -1, with a message, when the list does not hold it.
    int Remove(const T* item) {
        const int index = IndexOf(item);
        if (index < 0) {
            Dialogs().ShowMessage("TItemList.Remove: nem található! ");
            return -1;
        }
        return Delete(index);
    }

    // Destroys the item at the index; the items behind it move one place forward. -1 when out of range.
    int Delete(int index) {
        if (index < 0 || index >= NrOfItems()) return -1;
        auto doomed = std::move(Items_[static_cast<std::size_t>(index)]);
        Items_.erase(Items_.begin() + index);
        return 0;
    }

    // Takes the item at the index out of the list and hands it to the caller; the items behind it move one
    // place forward. None when out of range.
    std::unique_ptr<T> Take(int index) {
        if (index < 0 || index >= NrOfItems()) return nullptr;
        auto item = std::move(Items_[static_cast<std::size_t>(index)]);
        Items_.erase(Items_.begin() + index);
        return item;
    }

    // Puts the item at the index (0 to NrOfItems(), the end included) and takes it over; the items from
    // there on move one place back. -1 when out of range; the item then stays with the caller.
    int Insert(int index, std::unique_ptr<T>& item) {
        if (index < 0 || index > NrOfItems()) return -1;
        Items_.insert(Items_.begin() + index, std::move(item));
        return index;
    }

    // Exchanges the item at the index with the caller's: the list takes `item` over and `item` receives
    // the one that stood there. -1 when out of range; nothing changes then.
    int Exchange(int index, std::unique_ptr<T>& item) {
        if (index < 0 || index >= NrOfItems()) return -1;
        std::swap(Items_[static_cast<std::size_t>(index)], item);
        return 0;
    }

    // Takes the items at these indexes (ascending, each in range) out of the list in one pass and appends
    // them to `taken` in that order, nothing destroyed; the items left keep their order.
    void TakeOut(std::span<const int> indexes, std::vector<std::unique_ptr<T>>& taken) {
        std::size_t kept = 0, next = 0;
        for (std::size_t i = 0; i < Items_.size(); ++i) {
            if (next < indexes.size() && static_cast<std::size_t>(indexes[next]) == i) {
                taken.push_back(std::move(Items_[i]));
                ++next;
            } else {
                Items_[kept++] = std::move(Items_[i]);
            }
        }
        Items_.resize(kept);
    }

    // Puts items taken out back at the indexes they had (ascending, as TakeOut was given them), so that
    // the list stands as it did before TakeOut; `items` are moved from.
    void PutBack(std::span<const int> indexes, std::span<std::unique_ptr<T>> items) {
        std::vector<std::unique_ptr<T>> merged;
        merged.reserve(Items_.size() + items.size());
        std::size_t kept = 0, next = 0;
        while (kept < Items_.size() || next < items.size()) {
            if (next < items.size() && static_cast<std::size_t>(indexes[next]) == merged.size())
                merged.push_back(std::move(items[next++]));
            else if (kept < Items_.size())
                merged.push_back(std::move(Items_[kept++]));
            else
                merged.push_back(std::move(items[next++])); // beyond the end: in their order
        }
        Items_ = std::move(merged);
    }

    // First index holding this very object, or -1.
    int IndexOf(const T* item) const {
        for (std::size_t i = 0; i < Items_.size(); ++i)
            if (Items_[i].get() == item) return static_cast<int>(i);
        return -1;
    }

    // Range-for over the items as references.
    class const_iterator {
    public:
        using Base = typename std::vector<std::unique_ptr<T>>::const_iterator;
        explicit const_iterator(Base it) : it_(it) {}
        T& operator*() const { return **it_; }
        const_iterator& operator++() {
            ++it_;
            return *this;
        }
        bool operator!=(const const_iterator& o) const { return it_ != o.it_; }

    private:
        Base it_;
    };
    const_iterator begin() const { return const_iterator(Items_.begin()); }
    const_iterator end() const { return const_iterator(Items_.end()); }

private:
    std::vector<std::unique_ptr<T>> Items_;
};
