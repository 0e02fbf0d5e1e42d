// The table's rows, each rendered once for the table and the search, beside
// its record's name, in table order: what the report copies and the name
// index points into. A row is built in place from its record's fields.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "records/allocation.h"
#include "records/museum.h"
#include "textio/real_render.h"

namespace catalogue {

/// The most bytes of a row for any museum: six bars, each text field
/// filling its array (wider than its column), and the sign and the body of
/// the longest price.
inline constexpr std::size_t kLongestRow = 6 + (sizeof(Museum::name) - 1) + (sizeof(Museum::kind) - 1) +
                                           (sizeof(Museum::address) - 1) + (1 + textio::kRealWorkArea) +
                                           (sizeof(Museum::hours) - 1);

/// The widest column's width: the blanks of any one column fit in it.
inline constexpr std::size_t kWidestColumn = [] {
  std::size_t widest = 0;
  for (const FieldLayout& layout : kFieldTable) widest = std::max(widest, std::size_t(layout.width));
  return widest;
}();

/// The room that build_row needs: the longest row and a column's blanks
/// more, as each text is stored whole after its blanks, and so the last
/// one, when short, reaches past the row by at most its column's width.
inline constexpr std::size_t kRowRoom = kLongestRow + kWidestColumn;

/// The length of each field's text in a record, as the reader gives them:
/// the price's is its rendering's, without the sign.
using FieldLengths = std::array<std::size_t, kFieldCount>;

/// The lengths of a record's fields, each text's up to its NUL.
FieldLengths lengths_of(const Museum& r);

/// One table row without its line end, built in place at out, which has
/// room for kRowRoom (it stores at most kLongestRow of it): bars and the
/// five fields, each right-aligned in its column's width and never cut.
/// Gives how many bytes. The lengths are the record's, as lengths_of gives
/// them; the reader knows them, and so spares the row its searches.
std::size_t build_row(const Museum& r, const FieldLengths& lengths, char* out);
inline std::size_t build_row(const Museum& r, char* out) { return build_row(r, lengths_of(r), out); }

/// The entries in one block of bytes: each the name's length and the row's,
/// a byte each, then the name and its row, so that one entry's first cache
/// lines bring in both. No entry starts at the first byte, so that an
/// offset of zero can stand for none.
class RowStore {
 public:
  /// A record's name and row, and the offset of its entry.
  struct Entry {
    std::uint32_t offset;
    std::string_view name;
    std::string_view row;
  };

  class Iterator {
   public:
    Entry operator*() const;
    Iterator& operator++() {
      at_ += kEntryHead + std::uint8_t(at_[0]) + std::uint8_t(at_[1]);
      return *this;
    }
    bool operator==(const Iterator&) const = default;

   private:
    friend class RowStore;
    Iterator(const char* bytes, const char* at) : bytes_(bytes), at_(at) {}
    const char* bytes_;
    const char* at_;
  };

  /// Room for the entries of as many records as the table has, given in
  /// table order by add, and before them lookup_words zeroed words (what
  /// the name index takes for its slots): one block from its first huge
  /// page boundary on, so that what the search reads at random lies in
  /// whole huge pages. Where that block cannot be had, in the table's own
  /// memory, as in_table: the table was asked for first, so that the rows
  /// can always be kept.
  static RowStore for_table(std::span<Museum> table, std::size_t lookup_words);

  /// Room for the entries of as many records as the table has, in the
  /// table's own memory, which nothing else may use then; no lookup words.
  /// Every entry fits in the record it stands for.
  static RowStore in_table(std::span<Museum> table);

  /// The next record's name and row; at most as many as there is room for.
  /// Its text fields hold no more than their reads take, as the reader
  /// gives them, and the lengths are theirs (lengths_of).
  void add(const Museum& record, const FieldLengths& lengths);
  void add(const Museum& record) { add(record, lengths_of(record)); }

  std::size_t size() const { return added_; }
  Iterator begin() const { return {bytes_, bytes_ + kFirstEntry}; }
  Iterator end() const { return {bytes_, bytes_ + bytes_used_}; }

  /// The words before the entries, zeroed until their user writes them.
  std::span<std::uint32_t> lookup_words() { return {words_, word_count_}; }

  /// Where the entries end: every entry's offset is below it.
  std::size_t bytes_used() const { return bytes_used_; }

  /// The entries as a lookup reads them, by their offsets; a copy of where
  /// they lie, so that its holder reaches an entry with one load less than
  /// through the store.
  class View {
   public:
    std::string_view name_at(std::uint32_t offset) const {
      const char* entry = bytes_ + offset;
      return {entry + kEntryHead, std::uint8_t(entry[0])};
    }
    std::string_view row_at(std::uint32_t offset) const {
      const char* entry = bytes_ + offset;
      return {entry + kEntryHead + std::uint8_t(entry[0]), std::uint8_t(entry[1])};
    }

    /// Asks memory for the entry's first two cache lines, which hold most
    /// of it, so that they can arrive while other work goes on; offset 0
    /// asks for the first, which costs nothing.
    void prefetch(std::uint32_t offset) const {
      constexpr std::size_t kCacheLine = 64;  // on every target
      __builtin_prefetch(bytes_ + offset);
      __builtin_prefetch(bytes_ + offset + kCacheLine);
    }

   private:
    friend class RowStore;
    explicit View(const char* bytes) : bytes_(bytes) {}
    const char* bytes_;
  };

  View view() const { return View(bytes_); }

 private:
  static constexpr std::size_t kEntryHead = 2;
  static constexpr std::size_t kFirstEntry = 1;

  RowStore() = default;

  Allocated<unsigned char> block_;  // none where the table's memory holds the entries
  std::uint32_t* words_ = nullptr;
  std::size_t word_count_ = 0;
  char* bytes_ = nullptr;
  std::size_t room_ = 0;
  std::size_t added_ = 0;
  std::size_t bytes_used_ = 0;
};

inline RowStore::Entry RowStore::Iterator::operator*() const {
  std::size_t name_length = std::uint8_t(at_[0]);
  return {std::uint32_t(at_ - bytes_),
          {at_ + kEntryHead, name_length},
          {at_ + kEntryHead + name_length, std::uint8_t(at_[1])}};
}

}  // namespace catalogue
