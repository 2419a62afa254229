#pragma once

// The state of one level (task) of the map.
enum class LevelState {
  // Cannot be opened.
  Lock = 0,
  // Open, no star earned yet.
  CanRead = 1,
  // Open, some but not all stars earned.
  AlreadyRead = 2,
  // Every star earned.
  ReadFull = 3,
};
