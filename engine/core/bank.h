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
    using Entry = std::pair<int, std::unique_ptr<Record>>;
    using Items = std::vector<Entry>;

    // Walks the creation order, stepping over the places removed records left.
    template <typename It, typename Ref>
    class Walk {
      public:
        Walk(It at, It end) : at_(at), end_(end) { Skip(); }
        Ref operator*() const { return *at_; }
        auto operator->() const { return &*at_; }
        Walk& operator++() {
            ++at_;
            Skip();
            return *this;
        }
        bool operator==(const Walk& o) const { return at_ == o.at_; }
        bool operator!=(const Walk& o) const { return at_ != o.at_; }

      private:
        void Skip() {
            while (at_ != end_ && !at_->second) ++at_;
        }
        It at_, end_;
    };

  public:
    // The record with this number, or null. Sets the current record on success.
    Record* Find(int number) {
        auto it = index_.find(number);
        if (it == index_.end()) return nullptr;
        current_ = items_[it->second].second.get();
        return current_;
    }
    const Record* Find(int number) const {
        auto it = index_.find(number);
        return it == index_.end() ? nullptr : items_[it->second].second.get();
    }
    bool Exists(int number) const { return index_.count(number) != 0; }

    // Adds a record at the end of the creation order and makes it current.
    // The caller checks that the number is free.
    Record& Add(int number, std::unique_ptr<Record> rec) {
        items_.emplace_back(number, std::move(rec));
        current_ = items_.back().second.get();
        // A number given twice finds the first.
        if (!index_.emplace(number, items_.size() - 1).second) duplicated_ = true;
        return *current_;
    }
    template <typename... Args>
    Record& Emplace(int number, Args&&... args) {
        return Add(number, std::make_unique<Record>(std::forward<Args>(args)...));
    }

    // Removes the record with this number; false when there is none. The record's place
    // is left empty and the list closed up once half of it is empty, so removing is
    // constant time however many records there are.
    bool Remove(int number) {
        auto found = index_.find(number);
        if (found == index_.end()) return false;
        Entry& entry = items_[found->second];
        index_.erase(found);
        if (current_ == entry.second.get()) current_ = nullptr;
        entry.second.reset();
        ++holes_;
        if (duplicated_)
            for (size_t i = 0; i < items_.size(); ++i)
                if (items_[i].first == number && items_[i].second) {
                    index_.emplace(number, i);
                    break;
                }
        if (holes_ > 32 && holes_ * 2 > items_.size()) CloseUp();
        return true;
    }
    void Clear() {
        items_.clear();
        index_.clear();
        holes_ = head_ = 0;
        duplicated_ = false;
        current_ = nullptr;
    }

    Record* Current() const { return current_; }
    size_t Size() const { return items_.size() - holes_; }
    bool Empty() const { return Size() == 0; }

    // Creation-order walk: for (auto& [number, record] : bank) ... (numbers read only).
    // Removing a record ends every walk under way.
    auto begin() {
        return Walk<typename Items::iterator, Entry&>(items_.begin() + Head(), items_.end());
    }
    auto end() { return Walk<typename Items::iterator, Entry&>(items_.end(), items_.end()); }
    auto begin() const {
        return Walk<typename Items::const_iterator, const Entry&>(items_.begin() + Head(),
                                                                  items_.end());
    }
    auto end() const {
        return Walk<typename Items::const_iterator, const Entry&>(items_.end(), items_.end());
    }

  private:
    // The first place that may hold a record: removing in creation order (all of a bank, one
    // at a time from its start) then does not walk the same empty places again each time.
    size_t Head() const {
        while (head_ < items_.size() && !items_[head_].second) ++head_;
        return head_;
    }
    void CloseUp() {
        std::erase_if(items_, [](const Entry& e) { return !e.second; });
        holes_ = head_ = 0;
        for (size_t i = items_.size(); i-- > 0;) index_[items_[i].first] = i;  // first wins
    }

    Items items_;                            // creation order; removed records leave null
    std::unordered_map<int, size_t> index_;  // number -> place in items_
    size_t holes_ = 0;                       // removed places not yet closed up
    mutable size_t head_ = 0;                // no record before this place
    bool duplicated_ = false;                // some number was added twice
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
