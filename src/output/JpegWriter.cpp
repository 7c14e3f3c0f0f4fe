#include "core/Bitmap32.h"
#include "output/AtomicFileWriter.h"
#include "output/PictureWriters.h"

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <cstdlib>
#include <string>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

namespace {

constexpr int kQuality = 90;
constexpr size_t kFirstBufferSize = size_t{1} << 20;

// libjpeg reports a failure by calling error_exit, which must not return: it jumps back
// to CompressJpeg. Between that setjmp and the jump only libjpeg's C code and the plain
// callbacks below run, so no C++ object is skipped.
struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void OnJpegError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

void DiscardJpegMessage(j_common_ptr /*cinfo*/, int /*level*/) {}

// A destination that collects the file in memory, growing by doubling (malloc'd, so a
// jump out of libjpeg leaves nothing to unwind; the owner frees it).
struct JpegMemory {
    jpeg_destination_mgr pub;
    unsigned char* data = nullptr;
    size_t capacity = 0;
    size_t size = 0;

    ~JpegMemory() { std::free(data); }
};

JpegMemory& MemoryOf(j_compress_ptr cinfo) { return *reinterpret_cast<JpegMemory*>(cinfo->dest); }

void InitDestination(j_compress_ptr cinfo) {
    JpegMemory& m = MemoryOf(cinfo);
    m.data = static_cast<unsigned char*>(std::malloc(kFirstBufferSize));
    if (m.data == nullptr) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
    m.capacity = kFirstBufferSize;
    m.pub.next_output_byte = m.data;
    m.pub.free_in_buffer = m.capacity;
}

boolean GrowDestination(j_compress_ptr cinfo) {
    JpegMemory& m = MemoryOf(cinfo);
    auto* bigger = static_cast<unsigned char*>(std::realloc(m.data, m.capacity * 2));
    if (bigger == nullptr) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
    m.data = bigger;
    m.pub.next_output_byte = m.data + m.capacity;
    m.pub.free_in_buffer = m.capacity;
    m.capacity *= 2;
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
    JpegMemory& m = MemoryOf(cinfo);
    m.size = m.capacity - m.pub.free_in_buffer;
}

void SetParameters(jpeg_compress_struct& cinfo, const Bitmap32& picture) {
    cinfo.image_width = static_cast<JDIMENSION>(picture.Width());
    cinfo.image_height = static_cast<JDIMENSION>(picture.Height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, kQuality, TRUE);  // baseline: quantisation values 1 ... 255
    cinfo.dct_method = JDCT_FLOAT;
    // The defaults already give these; they are what every file must have, so they
    // stay fixed here whatever a library version defaults to.
    jpeg_set_colorspace(&cinfo, JCS_YCbCr);
    cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 2;
    for (int c = 1; c < 3; ++c)
        cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    cinfo.optimize_coding = FALSE;
    cinfo.arith_code = FALSE;
    cinfo.smoothing_factor = 0;
    cinfo.restart_interval = 0;
    cinfo.restart_in_rows = 0;
    cinfo.write_JFIF_header = TRUE;
    cinfo.JFIF_major_version = 1;
    cinfo.JFIF_minor_version = 1;
    cinfo.density_unit = 0;
    cinfo.X_density = 1;
    cinfo.Y_density = 1;
    cinfo.write_Adobe_marker = FALSE;
}

// The picture's rows as red, green, blue, one row per write call.
void WriteRows(jpeg_compress_struct& cinfo, const Bitmap32& picture, unsigned char* row) {
    for (int y = 0; y < picture.Height(); ++y) {
        const Color32* pixels = picture.Row(y);
        for (int x = 0; x < picture.Width(); ++x) {
            row[3 * x] = RedOf(pixels[x]);
            row[3 * x + 1] = GreenOf(pixels[x]);
            row[3 * x + 2] = BlueOf(pixels[x]);
        }
        JSAMPROW rows[] = {row};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
}

// Everything libjpeg works on lives outside the function that calls setjmp, so nothing
// it changes is left indeterminate by the jump.
struct JpegJob {
    jpeg_compress_struct cinfo{};
    JpegErrorManager errors{};
    JpegMemory memory{};
    int errorCode = 0;
};

// Compresses the picture into job.memory; false with job.errorCode set when libjpeg fails.
bool CompressJpeg(JpegJob& job, const Bitmap32& picture, unsigned char* row) {
    job.cinfo.err = jpeg_std_error(&job.errors.pub);
    job.errors.pub.error_exit = OnJpegError;
    job.errors.pub.emit_message = DiscardJpegMessage;
    if (setjmp(job.errors.jump) != 0) {
        job.errorCode = job.errors.pub.msg_code;
        jpeg_destroy_compress(&job.cinfo);
        return false;
    }
    jpeg_create_compress(&job.cinfo);
    job.memory.pub.init_destination = InitDestination;
    job.memory.pub.empty_output_buffer = GrowDestination;
    job.memory.pub.term_destination = TermDestination;
    job.cinfo.dest = &job.memory.pub;
    SetParameters(job.cinfo, picture);
    jpeg_start_compress(&job.cinfo, TRUE);
    WriteRows(job.cinfo, picture, row);
    jpeg_finish_compress(&job.cinfo);
    jpeg_destroy_compress(&job.cinfo);
    return true;
}

}  // namespace

void SaveAsJpeg(const Bitmap32& picture, const std::string& path) try {
    if (picture.Empty()) throw SaveError(path, "The picture is empty");
    std::vector<unsigned char> row(static_cast<size_t>(picture.Width()) * 3);
    JpegJob job;
    if (!CompressJpeg(job, picture, row.data()))
        throw SaveError(path, "JPEG error #" + std::to_string(job.errorCode));
    AtomicFileWriter file(path);
    file.Write(std::span(job.memory.data, job.memory.size));
    file.Commit();
} catch (...) {
    RethrowAsSaveError(path);
}
