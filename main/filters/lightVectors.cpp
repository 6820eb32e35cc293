/*
 * Implements the vector and matrix operations, each widening its Singles or doubles to long double
 * and rounding once per stored component. The axis rotations of TVector3 build a fresh T44Matrix
 * with one of the Set*Rotation calls and pass the vector through RotTransfer. Each Set*Rotation
 * resets the matrix first, so one matrix can be reused for another axis.
 */
#include "main/filters/lightVectors.h"

#include <cmath>

namespace {
using Ext = long double;
}  // namespace

void TVector2::Rotate(double rad) {
  // Both new components come from the old x and y before either is stored, so neither formula sees
  // a half-updated vector.
  const Ext c = std::cos(Ext(rad)), s = std::sin(Ext(rad));
  const Ext nx = Ext(x) * c - Ext(y) * s;
  const Ext ny = Ext(x) * s + Ext(y) * c;
  x = Single(nx);
  y = Single(ny);
}

Single TVector2::Size() const {
  return Single(std::sqrt(Ext(x) * Ext(x) + Ext(y) * Ext(y)));
}

void TVector2::Mul(double m) {
  x = Single(Ext(x) * Ext(m));
  y = Single(Ext(y) * Ext(m));
}

void TVector3::Sets(Single setx, Single sety, Single setz) {
  x = setx;
  y = sety;
  z = setz;
}

Single TVector3::Size() const {
  return Single(std::sqrt(Ext(x) * Ext(x) + Ext(y) * Ext(y) + Ext(z) * Ext(z)));
}

Single TVector3::DotProduct(const TVector3& v) const {
  return Single(Ext(x) * Ext(v.x) + Ext(y) * Ext(v.y) + Ext(z) * Ext(v.z));
}

void TVector3::SetSize(double newsize) {
  const Ext len = std::sqrt(Ext(x) * Ext(x) + Ext(y) * Ext(y) + Ext(z) * Ext(z));
  if (len == 0.0L) return;
  // For example, (3, 4, 0) with newsize 10 gives len 5 and k 2, so the vector becomes (6, 8, 0).
  const Ext k = Ext(newsize) / len;
  x = Single(Ext(x) * k);
  y = Single(Ext(y) * k);
  z = Single(Ext(z) * k);
}

Single TVector3::Distance(const TVector3& v) const {
  const Ext dx = Ext(v.x) - Ext(x), dy = Ext(v.y) - Ext(y), dz = Ext(v.z) - Ext(z);
  return Single(std::sqrt(dx * dx + dy * dy + dz * dz));
}

void TVector3::Sub(const TVector3& v) {
  x = Single(Ext(x) - Ext(v.x));
  y = Single(Ext(y) - Ext(v.y));
  z = Single(Ext(z) - Ext(v.z));
}

void TVector3::RotateArroundX(double rad) {
  T44Matrix m;
  m.SetXRotation(rad);
  m.RotTransfer(*this, *this);
}

void TVector3::RotateArroundY(double rad) {
  T44Matrix m;
  m.SetYRotation(rad);
  m.RotTransfer(*this, *this);
}

void TVector3::RotateArroundZ(double rad) {
  T44Matrix m;
  m.SetZRotation(rad);
  m.RotTransfer(*this, *this);
}

void T44Matrix::InitMatrix() {
  *this = T44Matrix{};
  m00 = m11 = m22 = m33 = 1.0;
}

void T44Matrix::SetXRotation(double theta) {
  InitMatrix();
  const double c = double(std::cos(Ext(theta))), s = double(std::sin(Ext(theta)));
  m11 = c;
  m21 = s;
  m12 = -s;
  m22 = c;
}

void T44Matrix::SetYRotation(double theta) {
  InitMatrix();
  const double c = double(std::cos(Ext(theta))), s = double(std::sin(Ext(theta)));
  m00 = c;
  m20 = -s;
  m02 = s;
  m22 = c;
}

// For example, theta pi/2 turns (1, 0, 0) into about (0, 1, 0), since wx takes m00 = cos and wy
// takes m01 = sin.
void T44Matrix::SetZRotation(double theta) {
  InitMatrix();
  const double c = double(std::cos(Ext(theta))), s = double(std::sin(Ext(theta)));
  m00 = c;
  m10 = -s;
  m01 = s;
  m11 = c;
}

void T44Matrix::RotTransfer(const TVector3& src, TVector3& worked) const {
  // The components are copied into locals before Sets writes, which is what lets worked be the
  // same vector as src.
  const Ext x = src.x, y = src.y, z = src.z;
  const Single wx = Single(x * Ext(m00) + y * Ext(m10) + z * Ext(m20));
  const Single wy = Single(x * Ext(m01) + y * Ext(m11) + z * Ext(m21));
  const Single wz = Single(x * Ext(m02) + y * Ext(m12) + z * Ext(m22));
  worked.Sets(wx, wy, wz);
}
