// The numbered bank: an unsorted list of (number, record) pairs kept in creation
// order, with an index by number so that looking a record up does not walk the list.
// Images, sprites, sounds, music, bitmaps, terrain matrices and particle systems all
// keep their records in one of these.
//
// A successful Find leaves the record as the bank's current record, which the
// command that looked it up then works on.
#pragma once
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/module.h"

namespace nk {

// The highest number a program may give a record, in every bank.
inline constexpr int kMaxNumber = 22000000;

// Whether a program's number lies in first..kMaxNumber.
constexpr bool ValidNumber(int number, int first = 1) {
    return number >= first && number <= kMaxNumber;
}

template <typename Record>
class NumberedBank {
  public:
    // The record with this number, or null. Sets the current record on success.
    Record* Find(int number) {
        auto it = index_.find(number);
        if (it == index_.end()) return nullptr;
        current_ = it->second;
        return current_;
    }
    const Record* Find(int number) const {
        auto it = index_.find(number);
        return it == index_.end() ? nullptr : it->second;
    }
    bool Exists(int number) const { return Find(number) != nullptr; }

    // Adds a record at the end of the creation order and makes it current.
    // The caller checks that the number is free.
    Record& Add(int number, std::unique_ptr<Record> rec) {
        items_.emplace_back(number, std::move(rec));
        current_ = items_.back().second.get();
        // A number given twice finds the first.
        if (!index_.emplace(number, current_).second) duplicated_ = true;
        return *current_;
    }
    template <typename... Args>
    Record& Emplace(int number, Args&&... args) {
        return Add(number, std::make_unique<Record>(std::forward<Args>(args)...));
    }

    // Removes the record with this number; false when there is none.
    bool Remove(int number) {
        auto found = index_.find(number);
        if (found == index_.end()) return false;
        Record* rec = found->second;
        index_.erase(found);
        for (auto it = items_.begin(); it != items_.end(); ++it) {
            if (it->second.get() == rec) {
                if (current_ == rec) current_ = nullptr;
                items_.erase(it);
                break;
            }
        }
        if (duplicated_)
            for (auto& [n, other] : items_)
                if (n == number) {
                    index_.emplace(number, other.get());
                    break;
                }
        return true;
    }
    void Clear() {
        items_.clear();
        index_.clear();
        duplicated_ = false;
        current_ = nullptr;
    }

    Record* Current() const { return current_; }
    size_t Size() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }

    // Creation-order walk: for (auto& [number, record] : bank) ... (numbers read only)
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

  private:
    std::vector<std::pair<int, std::unique_ptr<Record>>> items_;
    std::unordered_map<int, Record*> index_;
    bool duplicated_ = false;  // some number was added twice
    Record* current_ = nullptr;
};

// A bank whose commands check the numbers they are given: out of range and missing records
// raise the module's own codes through its link.
template <typename Record>
class CheckedBank : public NumberedBank<Record> {
  public:
    CheckedBank(const ModuleLink& link, int outOfRangeCode, int missingCode)
        : link_(link), outOfRange_(outOfRangeCode), missing_(missingCode) {}

    // False, raising the out-of-range code, outside first..kMaxNumber.
    bool InRange(int number, int first = 1) const {
        if (ValidNumber(number, first)) return true;
        link_.Error(outOfRange_);
        return false;
    }
    // The record, or null after raising the missing code. No range check.
    Record* FindOrReport(int number) {
        Record* r = this->Find(number);
        if (!r) link_.Error(missing_);
        return r;
    }
    // Range check, then FindOrReport.
    Record* Lookup(int number, int first = 1) {
        return InRange(number, first) ? FindOrReport(number) : nullptr;
    }

  private:
    const ModuleLink& link_;
    int outOfRange_, missing_;
};

}  // namespace nk
