// The numbered bank: an unsorted list of (number, record) pairs kept in creation
// order, looked up linearly. Images, sprites, sounds, music, bitmaps, terrain
// matrices and particle systems all keep their records in one of these.
//
// A successful Find leaves the record as the bank's current record, which the
// command that looked it up then works on.
#pragma once
#include <memory>
#include <utility>
#include <vector>

namespace nk {

template <typename Record>
class NumberedBank {
public:
    // The record with this number, or null. Sets the current record on success.
    Record* Find(int number) {
        for (auto& [n, rec] : items_) {
            if (n == number) {
                current_ = rec.get();
                return current_;
            }
        }
        return nullptr;
    }
    const Record* Find(int number) const {
        for (auto& [n, rec] : items_)
            if (n == number) return rec.get();
        return nullptr;
    }
    bool Exists(int number) const { return Find(number) != nullptr; }

    // Adds a record at the end of the creation order and makes it current.
    // The caller checks that the number is free.
    Record& Add(int number, std::unique_ptr<Record> rec) {
        items_.emplace_back(number, std::move(rec));
        current_ = items_.back().second.get();
        return *current_;
    }
    template <typename... Args>
    Record& Emplace(int number, Args&&... args) {
        return Add(number, std::make_unique<Record>(std::forward<Args>(args)...));
    }

    // Removes the record with this number; false when there is none.
    bool Remove(int number) {
        for (auto it = items_.begin(); it != items_.end(); ++it) {
            if (it->first == number) {
                if (current_ == it->second.get()) current_ = nullptr;
                items_.erase(it);
                return true;
            }
        }
        return false;
    }
    void Clear() {
        items_.clear();
        current_ = nullptr;
    }

    Record* Current() const { return current_; }
    size_t Size() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }

    // Creation-order walk: for (auto& [number, record] : bank) ...
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<std::pair<int, std::unique_ptr<Record>>> items_;
    Record* current_ = nullptr;
};

}  // namespace nk
