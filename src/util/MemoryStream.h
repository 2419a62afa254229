#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

// A growable in-memory byte stream with one position shared by reads and writes.
class MemoryStream {
 public:
  MemoryStream() = default;
  // Over the given bytes, positioned at their start.
  explicit MemoryStream(std::vector<std::uint8_t> bytes) : m_Bytes(std::move(bytes)) {}

  // Copies up to buffer.size() bytes from the position on and advances past them; 0 at the end.
  std::size_t Read(std::span<std::uint8_t> buffer);
  // Writes at the position, overwriting and then growing, and advances past what it wrote.
  void Write(std::span<const std::uint8_t> bytes);

  std::size_t Length() const { return m_Bytes.size(); }
  std::size_t Position() const { return m_Position; }
  // May lie past the end; the next write fills the gap with zeros.
  void SetPosition(std::size_t position) { m_Position = position; }

  // Every byte, whatever the position.
  const std::vector<std::uint8_t>& GetBuffer() const { return m_Bytes; }

 private:
  std::vector<std::uint8_t> m_Bytes;
  std::size_t m_Position = 0;
};
