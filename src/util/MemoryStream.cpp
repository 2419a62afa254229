/*
 * Moves bytes in and out of one growing buffer at a shared position, so data just written can be
 * read back only after SetPosition.
 */
#include "util/MemoryStream.h"

#include <algorithm>

std::size_t MemoryStream::Read(std::span<std::uint8_t> buffer) {
  // The position may lie past the end, where the subtraction below would wrap around.
  if (m_Position >= m_Bytes.size()) return 0;
  const std::size_t count = std::min(buffer.size(), m_Bytes.size() - m_Position);
  std::copy_n(m_Bytes.begin() + static_cast<std::ptrdiff_t>(m_Position), count, buffer.begin());
  m_Position += count;
  return count;
}

void MemoryStream::Write(std::span<const std::uint8_t> bytes) {
  // With 2 bytes held and the position at 3, writing 2 bytes resizes to 5 and leaves byte 2 zero.
  if (m_Bytes.size() < m_Position + bytes.size()) m_Bytes.resize(m_Position + bytes.size());
  std::copy(bytes.begin(), bytes.end(), m_Bytes.begin() + static_cast<std::ptrdiff_t>(m_Position));
  m_Position += bytes.size();
}
