// The small vector and matrix classes of the older filter generation: the
// planar vector of its rotation-based geometric filters and the spatial
// vector and 4 x 4 matrix of its lighting. The components are Singles, the
// matrix entries doubles; every operation computes in long double and rounds
// once when it stores, so replays of old records get the same numbers.
#pragma once

#include "main/raster/cellBits.h"

struct TVector2 {
  Single x = 0.0f;
  Single y = 0.0f;

  // (x cos rad - y sin rad, x sin rad + y cos rad).
  void Rotate(double rad);
  [[nodiscard]] Single Size() const;
  void Mul(double m);
};

struct TVector3 {
  Single x = 0.0f;
  Single y = 0.0f;
  Single z = 0.0f;

  void Sets(Single setx, Single sety, Single setz);
  [[nodiscard]] Single Size() const;
  [[nodiscard]] Single DotProduct(const TVector3& v) const;
  // Scales the vector to the length newsize; a zero vector stays as it is.
  void SetSize(double newsize);
  // The length of v minus this vector.
  [[nodiscard]] Single Distance(const TVector3& v) const;
  void Sub(const TVector3& v);
  // The vector times the rotation matrix about that axis (T44Matrix).
  void RotateArroundX(double rad);
  void RotateArroundY(double rad);
  void RotateArroundZ(double rad);
};

// mRC: row R, column C. Vectors are rows multiplied from the left.
struct T44Matrix {
  double m00 = 0, m01 = 0, m02 = 0, m03 = 0;
  double m10 = 0, m11 = 0, m12 = 0, m13 = 0;
  double m20 = 0, m21 = 0, m22 = 0, m23 = 0;
  double m30 = 0, m31 = 0, m32 = 0, m33 = 0;

  void InitMatrix();
  // The identity with m11 = cos, m21 = sin, m12 = -sin, m22 = cos.
  void SetXRotation(double theta);
  // The identity with m00 = cos, m20 = -sin, m02 = sin, m22 = cos.
  void SetYRotation(double theta);
  // The identity with m00 = cos, m10 = -sin, m01 = sin, m11 = cos.
  void SetZRotation(double theta);
  // worked.c = src.x m0c + src.y m1c + src.z m2c for the columns 0..2; the
  // fourth row and column take no part. src and worked may be one vector.
  void RotTransfer(const TVector3& src, TVector3& worked) const;
};
