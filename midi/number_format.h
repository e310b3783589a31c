// Fast formatting of the numbers of score lines. Each routine writes exactly
// the bytes that snprintf writes for the printf conversion it names, into a
// line buffer that is then written to the score in one piece.
#pragma once

#include <charconv>
#include <cstdio>
#include <cstring>

namespace tarveno {

class ScoreLine {
 public:
  // Room for the longest line: a dozen numbers of up to 330 characters each.
  static constexpr std::size_t CAPACITY = 8192;

  // "%*d" with width, or "%0*d" when zeroPad is set; also serves "%*ld".
  void Int(long value, int width, bool zeroPad = false) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;
    int length = int(end - digits);
    if (zeroPad && value < 0) {
      Put('-');
      Pad('0', width - length);
      Put(digits + 1, std::size_t(length - 1));
      return;
    }
    Pad(zeroPad ? '0' : ' ', width - length);
    Put(digits, std::size_t(length));
  }

  // "%*.*f".
  void Fixed(double value, int width, int precision) {
    char digits[400];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, precision);
    if (ec != std::errc()) {
      // Out of reach of the digit buffer: leave it to the C library.
      end = digits + std::snprintf(digits, sizeof digits, "%.*f", precision, value);
    }
    int length = int(end - digits);
    Pad(' ', width - length);
    Put(digits, std::size_t(length));
  }

  // "%*s".
  void Text(const char* text, int width = 0) {
    std::size_t length = std::strlen(text);
    Pad(' ', width - int(length));
    Put(text, length);
  }

  void Put(char c) {
    if (length_ < CAPACITY) data_[length_++] = c;
  }
  void Put(const char* text, std::size_t length) {
    if (length > CAPACITY - length_) length = CAPACITY - length_;
    std::memcpy(data_ + length_, text, length);
    length_ += length;
  }

  const char* data() const { return data_; }
  std::size_t size() const { return length_; }
  void Clear() { length_ = 0; }
  void WriteTo(std::FILE* stream) {
    std::fwrite(data_, 1, length_, stream);
    length_ = 0;
  }

 private:
  void Pad(char c, int count) {
    for (; count > 0; --count) Put(c);
  }

  char data_[CAPACITY];
  std::size_t length_ = 0;
};

}  // namespace tarveno
