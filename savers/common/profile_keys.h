// The profile keys the savers share, as code page 932 text.
#pragma once

inline constexpr char kSpeedKey[] = "コパルーの速度";
inline constexpr char kSpriteCountKey[] = "こぱるの数";
inline constexpr char kStartXKey[] = "x座標";
inline constexpr char kStartYKey[] = "y座標";
inline constexpr char kVelocityXKey[] = "x速度";
inline constexpr char kVelocityYKey[] = "y速度";
