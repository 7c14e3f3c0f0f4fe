/*
 * Decodes a JPEG held in memory to RGB with libjpeg and records the header's facts and tables
 * beside the pixels. DecodeInto does the work in libjpeg's required order, and an error at any
 * step jumps back into it and becomes a message in the result. The table functions turn libjpeg's
 * structures into plain lists that can be compared.
 */
#include "LibjpegReference.h"

#include <csetjmp>

namespace {

// pub has to stay the first member: libjpeg knows only its address, and JumpOnError casts that
// back to the whole struct.
struct ErrorJump {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit does not return. The message is formatted before the jump,
// while cinfo still holds the error's details.
[[noreturn]] void JumpOnError(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<ErrorJump*>(cinfo->err);
    errors->pub.format_message(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

void ReadHeaderFacts(const jpeg_decompress_struct& cinfo, DecodedJpeg& out) {
    out.width = static_cast<int>(cinfo.image_width);
    out.height = static_cast<int>(cinfo.image_height);
    out.components = cinfo.num_components;
    out.colourSpace = cinfo.jpeg_color_space;
    for (int c = 0; c < cinfo.num_components; ++c)
        out.sampling.emplace_back(cinfo.comp_info[c].h_samp_factor,
                                  cinfo.comp_info[c].v_samp_factor);
    // A table that is absent still adds an empty entry, so positions stay fixed: quantisation 0
    // and 1, then for Huffman DC 0, DC 1, AC 0, AC 1.
    for (const JQUANT_TBL* table : {cinfo.quant_tbl_ptrs[0], cinfo.quant_tbl_ptrs[1]})
        out.quantisation.push_back(QuantisationTableOf(table));
    for (const JHUFF_TBL* table : {cinfo.dc_huff_tbl_ptrs[0], cinfo.dc_huff_tbl_ptrs[1],
                                   cinfo.ac_huff_tbl_ptrs[0], cinfo.ac_huff_tbl_ptrs[1]})
        out.huffman.push_back(HuffmanTableOf(table));
    out.progressive = cinfo.progressive_mode;
    out.arithmetic = cinfo.arith_code;
    out.jfif = cinfo.saw_JFIF_marker;
    out.adobe = cinfo.saw_Adobe_marker;
    out.jfifMajor = cinfo.JFIF_major_version;
    out.jfifMinor = cinfo.JFIF_minor_version;
    out.densityUnit = cinfo.density_unit;
    out.xDensity = cinfo.X_density;
    out.yDensity = cinfo.Y_density;
    out.restartInterval = cinfo.restart_interval;
}

// Only plain structs live in this frame, which libjpeg's errors jump back to; the caller
// owns everything with a destructor.
void DecodeInto(const std::vector<uint8_t>& file, J_DCT_METHOD dct, DecodedJpeg& out) {
    jpeg_decompress_struct cinfo{};
    ErrorJump errors{};
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = JumpOnError;
    // Set before the decompressor is created, so that an error in creation also lands here. The
    // zeroed cinfo can be destroyed even then.
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_decompress(&cinfo);
        // Drops header facts and pixels gathered before the error, leaving only the message.
        out = DecodedJpeg{};
        out.error = errors.message;
        return;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    ReadHeaderFacts(cinfo, out);
    // Must follow the header read, which sets the defaults for these fields, and come before
    // decompression starts.
    cinfo.out_color_space = JCS_RGB;
    cinfo.dct_method = dct;
    jpeg_start_decompress(&cinfo);
    out.rgb.resize(size_t{cinfo.output_width} * cinfo.output_height * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Rows are packed without padding: at width 100, row 2 starts at byte 600. Widening to
        // size_t first keeps the product from overflowing 32 bits.
        JSAMPROW row = out.rgb.data() + size_t{cinfo.output_scanline} * cinfo.output_width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    out.read = true;
}

}  // namespace

JpegTable QuantisationTableOf(const JQUANT_TBL* table) {
    return table ? JpegTable(table->quantval, table->quantval + DCTSIZE2) : JpegTable{};
}

// The list has 273 entries: 17 code-length counts, of which index 0 is unused, then all 256 symbol
// slots, including those beyond the symbols in use.
JpegTable HuffmanTableOf(const JHUFF_TBL* table) {
    if (!table) return {};
    JpegTable out(table->bits, table->bits + 17);
    out.insert(out.end(), table->huffval, table->huffval + 256);
    return out;
}

DecodedJpeg DecodeJpegWithLibjpeg(const std::vector<uint8_t>& file, J_DCT_METHOD dct) {
    DecodedJpeg result;
    DecodeInto(file, dct, result);
    return result;
}
