// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "content/song_catalog.h"

// The timing table of the song about to play: which letter or number sprite, or which event
// code, is due at which second of the song's audio, and what each entry is. setup() fills it
// with the table of the song the catalog chose.
//
// The table is held once, as the catalog's typed entries; list_char and list_time are its text
// and time columns, read through (not copies that could drift apart from the entries).
class Data {
 public:
  // Entry texts that start with "CODE:" are events; every other text is a sprite path.
  static constexpr std::string_view CODE_CLEAR = "CODE:CLEAR";
  static constexpr std::string_view CODE_NOTES = "CODE:NOTES";
  static constexpr std::string_view CODE_AVATAR = "CODE:AVATAR";

  // One field of every entry, in table order: list_char[i] is entry i's text.
  template <class T, T SongCatalog::Entry::*Field>
  class Column {
   public:
    class const_iterator {
     public:
      using iterator_category = std::forward_iterator_tag;
      using value_type = T;
      using difference_type = std::ptrdiff_t;
      using pointer = const T*;
      using reference = const T&;
      const_iterator() = default;
      explicit const_iterator(std::vector<SongCatalog::Entry>::const_iterator at) : at_(at) {}
      reference operator*() const { return (*at_).*Field; }
      pointer operator->() const { return &((*at_).*Field); }
      const_iterator& operator++() {
        ++at_;
        return *this;
      }
      const_iterator operator++(int) {
        const_iterator was = *this;
        ++at_;
        return was;
      }
      bool operator==(const const_iterator& other) const { return at_ == other.at_; }

     private:
      std::vector<SongCatalog::Entry>::const_iterator at_;
    };
    using iterator = const_iterator;
    using value_type = T;

    explicit Column(const std::vector<SongCatalog::Entry>& entries) : entries_(entries) {}
    Column(const Column&) = delete;
    Column& operator=(const Column&) = delete;

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const T& operator[](std::size_t i) const { return entries_[i].*Field; }
    const T& front() const { return entries_.front().*Field; }
    const T& back() const { return entries_.back().*Field; }
    const_iterator begin() const { return const_iterator(entries_.begin()); }
    const_iterator end() const { return const_iterator(entries_.end()); }
    // The column as a list of its own, for a caller that keeps it past the next setup().
    std::vector<T> copy() const { return std::vector<T>(begin(), end()); }
    friend bool operator==(const Column& column, const std::vector<T>& list) {
      return column.size() == list.size() && std::equal(list.begin(), list.end(), column.begin());
    }

   private:
    const std::vector<SongCatalog::Entry>& entries_;
  };

  Data() = default;
  // The columns read this object's own entries.
  Data(const Data&) = delete;
  Data& operator=(const Data&) = delete;

  // The chosen song's entries, as the catalog typed them: a picture or which event, its text
  // and its time. Copied at setup(), so a catalog read again during the song leaves them whole.
  std::vector<SongCatalog::Entry> entries;
  int char_idx_max = 0;
  Column<std::string, &SongCatalog::Entry::text> list_char{entries};
  Column<float, &SongCatalog::Entry::time> list_time{entries};

  // Replaces the table with the chosen song's and sets char_idx_max to its entry count (0 when
  // nothing was chosen).
  void setup(const SongCatalog::Choice& chosen);
  // The same for the song that the stored "lang", "content" and "speed" choose, read afresh on
  // every call.
  void setup();
};
