#include "png/png_reader.h"

#include <csetjmp>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace trevola::png::detail {

namespace {

// Chunks that change no pixel's colour, skipped unread whatever length they claim.
constexpr png_byte kSkippedChunks[] =
    "bKGD\0eXIf\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sCAL\0sPLT\0sTER\0tEXt\0tIME\0zTXt";
constexpr int kSkippedCount = sizeof(kSkippedChunks) / 5;

// Our own check of the pixel count is the one that refuses a large image, so
// that every size gets the same message; libpng's width and height limits only
// keep to what PNG allows.
constexpr png_uint_32 kLargestSide = 0x7fffffff;

// Each block libpng takes starts with its size, so that a free can count it back.
constexpr std::size_t kBlockHeader = alignof(std::max_align_t);

ReadState& stateOf(png_structp png) {
  return *static_cast<ReadState*>(png_get_error_ptr(png));
}

png_voidp allocate(png_structp png, png_alloc_size_t size) {
  auto& state = *static_cast<ReadState*>(png_get_mem_ptr(png));
  auto* block = static_cast<unsigned char*>(std::malloc(size + kBlockHeader));
  if (block == nullptr) return nullptr;
  std::memcpy(block, &size, sizeof size);
  state.allocated += size;
  if (state.allocated > state.peakAllocated) state.peakAllocated = state.allocated;
  return block + kBlockHeader;
}

void release(png_structp png, png_voidp pointer) {
  if (pointer == nullptr) return;
  auto& state = *static_cast<ReadState*>(png_get_mem_ptr(png));
  auto* block = static_cast<unsigned char*>(pointer) - kBlockHeader;
  png_alloc_size_t size = 0;
  std::memcpy(&size, block, sizeof size);
  state.allocated -= size;
  std::free(block);
}

[[noreturn]] void fail(png_structp png, png_const_charp message) {
  stateOf(png).message = message;
  png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

// The rows are all in place once libpng has gone past the last one (past the
// last pass of an interlaced image): what it would read next trails the image.
bool imageComplete(png_structp png, const ReadState& state) {
  if (state.interlaced) return png_get_current_pass_number(png) >= 7;
  return png_get_current_row_number(png) >= state.height;
}

void readData(png_structp png, png_bytep out, std::size_t count) {
  auto& state = *static_cast<ReadState*>(png_get_io_ptr(png));
  if (state.decoding && imageComplete(png, state)) {
    state.stoppedAtEnd = true;
    png_longjmp(png, 1);
  }
  if (count > state.file.size() - state.at) png_error(png, "the file is cut short");
  std::memcpy(out, state.file.data() + state.at, count);
  state.at += count;
}

}  // namespace

Reader::Reader(std::span<const std::uint8_t> file) {
  state_.file = file;
  png_ = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &state_, fail, ignoreWarning, &state_,
                                  allocate, release);
  if (png_ != nullptr) info_ = png_create_info_struct(png_);
  if (info_ == nullptr) return;
  png_set_read_fn(png_, &state_, readData);
  png_set_chunk_malloc_max(png_, kChunkLimit);
  png_set_user_limits(png_, kLargestSide, kLargestSide);
  png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, kSkippedCount);
  // As the simplified API reads: a benign error is a warning.
  png_set_benign_errors(png_, 1);
}

Reader::~Reader() {
  if (png_ != nullptr) png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr);
}

bool Reader::readHeader(Header& header) {
  if (info_ == nullptr) return state_.message = "out of memory", false;
  if (state_.file.size() < 8 || png_sig_cmp(state_.file.data(), 0, 8) != 0) {
    return state_.message = "not a PNG file", false;
  }
  if (setjmp(png_jmpbuf(png_)) != 0) return false;
  png_read_info(png_, info_);
  header.width = png_get_image_width(png_, info_);
  header.height = png_get_image_height(png_, info_);
  header.bitDepth = png_get_bit_depth(png_, info_);
  header.colourType = png_get_color_type(png_, info_);
  header.transparency = (header.colourType & PNG_COLOR_MASK_ALPHA) != 0 ||
                        png_get_valid(png_, info_, PNG_INFO_tRNS) != 0;
  state_.height = header.height;
  state_.interlaced = png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE;
  return true;
}

bool Reader::readRows(std::vector<std::uint8_t>& pixels) {
  png_set_interlace_handling(png_);
  png_read_update_info(png_, info_);
  const std::size_t rowBytes = png_get_rowbytes(png_, info_);
  pixels.assign(rowBytes * state_.height, 0);
  std::vector<png_bytep> rows(state_.height);
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = pixels.data() + y * rowBytes;
  state_.decoding = true;
  if (setjmp(png_jmpbuf(png_)) != 0) return state_.stoppedAtEnd;
  png_read_image(png_, rows.data());
  return true;
}

bool Reader::readRgba(std::vector<std::uint8_t>& rgba) {
  if (setjmp(png_jmpbuf(png_)) != 0) return false;
  const int bitDepth = png_get_bit_depth(png_, info_);
  const int colourType = png_get_color_type(png_, info_);
  // The transforms and gamma of the simplified API for 8-bit RGBA: a 16-bit
  // image without gamma information counts as linear, the rest as sRGB.
  png_set_expand(png_);
  if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png_);
  png_set_alpha_mode_fixed(png_, PNG_ALPHA_PNG,
                           bitDepth == 16 ? PNG_GAMMA_LINEAR : PNG_DEFAULT_sRGB);
  if (bitDepth == 16) png_set_scale_16(png_);
  if ((colourType & PNG_COLOR_MASK_ALPHA) == 0 && png_get_valid(png_, info_, PNG_INFO_tRNS) == 0) {
    png_set_add_alpha(png_, 0xff, PNG_FILLER_AFTER);
  }
  png_set_alpha_mode_fixed(png_, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
  return readRows(rgba);
}

bool Reader::readIndexed(std::vector<std::uint8_t>& pixels, std::vector<std::uint8_t>& palette) {
  if (setjmp(png_jmpbuf(png_)) != 0) return false;
  png_colorp entries = nullptr;
  int count = 0;
  if (png_get_color_type(png_, info_) != PNG_COLOR_TYPE_PALETTE ||
      png_get_PLTE(png_, info_, &entries, &count) == 0) {
    return state_.message = "the PNG has no palette", false;
  }
  palette.clear();
  for (int i = 0; i < count; ++i)
    palette.insert(palette.end(), {entries[i].red, entries[i].green, entries[i].blue});
  png_set_packing(png_);
  return readRows(pixels);
}

}  // namespace trevola::png::detail
