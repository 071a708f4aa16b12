#pragma once
// An exact note length or moment in whole notes (3/8 is a dotted quarter), so that triplets,
// tuplets and broken rhythms never drift the way rounded milliseconds would.
#include <climits>
#include <cstdint>
#include <numeric>
#include <string>

namespace abc {

class Fraction {
 public:
  constexpr Fraction() = default;
  constexpr Fraction(int64_t num, int64_t den = 1) : num_(num), den_(den) { Normalize(); }

  int64_t Num() const { return num_; }
  int64_t Den() const { return den_; }
  double Value() const { return static_cast<double>(num_) / static_cast<double>(den_); }
  bool IsZero() const { return num_ == 0; }

  friend Fraction operator+(Fraction a, Fraction b) {
    if (a.den_ == b.den_) return Small(a.num_ + b.num_, a.den_);
    return Make(static_cast<__int128>(a.num_) * b.den_ + static_cast<__int128>(b.num_) * a.den_,
                static_cast<__int128>(a.den_) * b.den_);
  }
  friend Fraction operator-(Fraction a, Fraction b) { return a + Fraction(-b.num_, b.den_); }
  friend Fraction operator*(Fraction a, Fraction b) {
    return Make(static_cast<__int128>(a.num_) * b.num_, static_cast<__int128>(a.den_) * b.den_);
  }
  friend Fraction operator/(Fraction a, Fraction b) {
    return Make(static_cast<__int128>(a.num_) * b.den_, static_cast<__int128>(a.den_) * b.num_);
  }
  Fraction& operator+=(Fraction b) { return *this = *this + b; }
  Fraction& operator-=(Fraction b) { return *this = *this - b; }
  Fraction& operator*=(Fraction b) { return *this = *this * b; }
  friend bool operator==(Fraction a, Fraction b) { return a.num_ == b.num_ && a.den_ == b.den_; }
  friend auto operator<=>(Fraction a, Fraction b) {
    if (a.den_ == b.den_) return static_cast<__int128>(a.num_) <=> static_cast<__int128>(b.num_);
    return static_cast<__int128>(a.num_) * b.den_ <=> static_cast<__int128>(b.num_) * a.den_;
  }

  std::string Text() const {
    return den_ == 1 ? std::to_string(num_) : std::to_string(num_) + "/" + std::to_string(den_);
  }

 private:
  // Products are reduced through 128 bits so that long tunes of odd tuplets cannot overflow.
  // Sums of notes of one length keep their denominator: no 128-bit division needed.
  static Fraction Small(int64_t num, int64_t den) {
    Fraction f;
    f.num_ = num;
    f.den_ = den;
    f.Normalize();
    return f;
  }
  static Fraction Make(__int128 num, __int128 den) {
    if (den == 0) return Fraction(0, 1);
    constexpr __int128 kFits = INT64_MAX;
    if (num <= kFits && num >= -kFits && den <= kFits && den >= -kFits)
      return Small(static_cast<int64_t>(num), static_cast<int64_t>(den));
    if (den < 0) num = -num, den = -den;
    __int128 a = num < 0 ? -num : num, b = den;
    while (b != 0) {
      const __int128 t = a % b;
      a = b;
      b = t;
    }
    if (a > 1) num /= a, den /= a;
    Fraction f;
    f.num_ = static_cast<int64_t>(num);
    f.den_ = static_cast<int64_t>(den);
    return f;
  }
  constexpr void Normalize() {
    if (den_ == 0) {
      num_ = 0;
      den_ = 1;
      return;
    }
    if (den_ < 0) num_ = -num_, den_ = -den_;
    const int64_t g = std::gcd(num_, den_);
    if (g > 1) num_ /= g, den_ /= g;
  }

  int64_t num_ = 0;
  int64_t den_ = 1;
};

}  // namespace abc
