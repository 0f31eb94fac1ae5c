// The numbered bank: an unsorted list of (number, record) pairs kept in creation
// order, with an index by number so that looking a record up does not walk the list.
// Images, sprites, sounds, music, bitmaps, terrain matrices and particle systems all
// keep their records in one of these.
//
// A successful Find leaves the record as the bank's current record, which the
// command that looked it up then works on.
#pragma once
#include <cstdint>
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

// Number -> place in a bank's list. Programs mostly number their records from 1 upwards, so
// numbers below kDense are kept in a plain array (grown to the highest such number in use)
// and looked up without hashing; the rest go to a hash map.
class NumberIndex {
  public:
    static constexpr size_t kNone = size_t(-1);

    size_t Find(int number) const {
        if (IsDense(number))
            return size_t(number) < dense_.size() ? size_t(dense_[size_t(number)]) - 1 : kNone;
        auto it = sparse_.find(number);
        return it == sparse_.end() ? kNone : it->second;
    }
    // Adds number -> place unless the number is there already; true when added.
    bool Add(int number, size_t place) {
        if (Find(number) != kNone) return false;
        Set(number, place);
        return true;
    }
    void Set(int number, size_t place) {
        if (!IsDense(number)) {
            sparse_[number] = place;
            return;
        }
        if (size_t(number) >= dense_.size()) dense_.resize(size_t(number) + 1, 0);
        dense_[size_t(number)] = uint32_t(place + 1);
    }
    void Erase(int number) {
        if (!IsDense(number))
            sparse_.erase(number);
        else if (size_t(number) < dense_.size())
            dense_[size_t(number)] = 0;
    }
    void Clear() {
        dense_.clear();
        sparse_.clear();
    }

  private:
    static constexpr int kDense = 1 << 18;
    static bool IsDense(int number) { return number >= 0 && number < kDense; }

    std::vector<uint32_t> dense_;  // place + 1, 0 for none
    std::unordered_map<int, size_t> sparse_;
};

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
        size_t place = index_.Find(number);
        if (place == NumberIndex::kNone) return nullptr;
        current_ = items_[place].second.get();
        return current_;
    }
    const Record* Find(int number) const {
        size_t place = index_.Find(number);
        return place == NumberIndex::kNone ? nullptr : items_[place].second.get();
    }
    bool Exists(int number) const { return index_.Find(number) != NumberIndex::kNone; }

    // Adds a record at the end of the creation order and makes it current.
    // The caller checks that the number is free.
    Record& Add(int number, std::unique_ptr<Record> rec) {
        items_.emplace_back(number, std::move(rec));
        current_ = items_.back().second.get();
        // A number given twice finds the first.
        if (!index_.Add(number, items_.size() - 1)) duplicated_ = true;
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
        size_t place = index_.Find(number);
        if (place == NumberIndex::kNone) return false;
        Entry& entry = items_[place];
        index_.Erase(number);
        if (current_ == entry.second.get()) current_ = nullptr;
        entry.second.reset();
        ++holes_;
        if (duplicated_)
            for (size_t i = 0; i < items_.size(); ++i)
                if (items_[i].first == number && items_[i].second) {
                    index_.Set(number, i);
                    break;
                }
        if (holes_ > 32 && holes_ * 2 > items_.size()) CloseUp();
        return true;
    }
    void Clear() {
        items_.clear();
        index_.Clear();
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
        for (size_t i = items_.size(); i-- > 0;) index_.Set(items_[i].first, i);  // first wins
    }

    Items items_;              // creation order; removed records leave null
    NumberIndex index_;        // number -> place in items_
    size_t holes_ = 0;         // removed places not yet closed up
    mutable size_t head_ = 0;  // no record before this place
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
