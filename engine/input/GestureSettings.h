// Every threshold of fingers, gestures and pointer events, in one place. Distances are in
// normalised screen units (fractions of the screen's smaller side, so a gesture feels the same
// on a phone and on a desktop window); times are in seconds of real (unscaled) time.
#pragma once

namespace hc::input::gesture {

// A tap: the finger is released within this time of its press ...
inline constexpr float kTapTime = 0.25f;
// ... and never moved further than this from where it was pressed.
inline constexpr float kTapDistance = 0.025f;
// Taps count as one multi-tap while each is pressed within this time of the previous release
// and within this distance of it.
inline constexpr float kMultiTapInterval = 0.3f;
inline constexpr float kMultiTapDistance = 0.06f;

// A selectable item smaller than this on screen (in either direction) is hit anywhere inside a
// box of this size centred on it, so a tiny item stays tappable under a fingertip (about 4 mm on
// a phone's 6 cm-wide screen). An exact hit on another item still wins.
inline constexpr float kMinimumHitSize = 0.04f;

// On-screen controls: a pressed finger starts dragging once it has moved this far.
inline constexpr float kDragThreshold = 0.015f;

// Mouse emulation of a two-finger pinch: the two virtual fingers start this far apart, centred on
// the pointer. Each wheel notch multiplies their spread by kWheelPinchStep (away from the user
// zooms in); the fingers lift once the wheel has been still for kWheelPinchHold. A right-button
// drag spreads them by a factor of e per kRightDragPinchDistance moved upwards.
inline constexpr float kMousePinchSpread = 0.2f;
inline constexpr float kWheelPinchStep = 1.25f;
inline constexpr float kWheelPinchHold = 0.2f;
inline constexpr float kRightDragPinchDistance = 0.25f;

// Camera drag: how quickly the pending pan is applied (per second, negative = at once), and the
// inertia after the finger lifts: the release speed decays by e every kCameraDragInertiaTime and
// stops below kCameraDragMinSpeed (screen units per second).
inline constexpr float kCameraDragDamping = -1.f;
inline constexpr float kCameraDragInertiaTime = 0.25f;
inline constexpr float kCameraDragMinSpeed = 0.01f;

// Scroll areas: time to spring back inside the limits, the fraction of speed kept per second of
// inertia, and the speed (list units per second) below which inertia stops.
inline constexpr float kScrollElasticity = 0.1f;
inline constexpr float kScrollDecelerationRate = 0.135f;
inline constexpr float kScrollMinSpeed = 1.f;

// Scripted pinches place their two fingers this far apart before spreading them.
inline constexpr float kScriptPinchSpread = 0.2f;

}  // namespace hc::input::gesture
