// JPEG through libjpeg. Its errors jump back to one C-style function holding no C++ objects, and its
// warnings (libjpeg's word for corrupt or missing data) count as failures.
#include "platform/ui/gdi/JpegCodec.h"

#include "platform/ui/gdi/ImageLimits.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace plat::ui {

namespace {

struct JpegJob {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool warned;
    const std::uint8_t* data;
    std::size_t size;
    Bitmap* bitmap; // owned by the caller; created between the header and the scan lines
    std::unique_ptr<Bitmap>* output;
};

void onError(j_common_ptr info) {
    auto* job = reinterpret_cast<JpegJob*>(info->client_data);
    (*info->err->format_message)(info, job->message);
    std::longjmp(job->jump, 1);
}

void onMessage(j_common_ptr info, int level) {
    auto* job = reinterpret_cast<JpegJob*>(info->client_data);
    if (level < 0 && !job->warned) {
        job->warned = true;
        (*info->err->format_message)(info, job->message);
    }
}

// Returns true when the whole image was decoded without a warning. Only plain data lives here, so
// libjpeg's jump back skips no destructor.
bool decodeInto(JpegJob* job) {
    job->info.err = jpeg_std_error(&job->errors);
    job->errors.error_exit = onError;
    job->errors.emit_message = onMessage;
    job->info.client_data = job;
    if (setjmp(job->jump) != 0) {
        jpeg_destroy_decompress(&job->info);
        return false;
    }
    jpeg_create_decompress(&job->info);
    jpeg_mem_src(&job->info, job->data, static_cast<unsigned long>(job->size));
    jpeg_read_header(&job->info, TRUE);
    if (!ImageLimits::acceptable(job->info.image_width, job->info.image_height)) {
        std::snprintf(job->message, sizeof job->message, "JPEG too large");
        jpeg_destroy_decompress(&job->info);
        return false;
    }
    job->info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&job->info);
    *job->output = std::make_unique<Bitmap>(static_cast<int>(job->info.output_width),
                                            static_cast<int>(job->info.output_height));
    job->bitmap = job->output->get();
    while (job->info.output_scanline < job->info.output_height && !job->warned) {
        JSAMPROW row =
            reinterpret_cast<JSAMPROW>(job->bitmap->row(static_cast<int>(job->info.output_scanline)));
        jpeg_read_scanlines(&job->info, &row, 1);
    }
    if (!job->warned) {
        jpeg_finish_decompress(&job->info);
    }
    jpeg_destroy_decompress(&job->info);
    return !job->warned;
}

} // namespace

bool JpegCodec::isJpeg(std::span<const std::uint8_t> data) {
    return data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

std::unique_ptr<Bitmap> JpegCodec::decode(std::span<const std::uint8_t> data, std::string& error) {
    std::unique_ptr<Bitmap> output;
    auto job = std::make_unique<JpegJob>();
    std::memset(static_cast<void*>(job.get()), 0, sizeof(JpegJob));
    job->data = data.data();
    job->size = data.size();
    job->output = &output;
    if (!decodeInto(job.get())) {
        error = std::string("JPEG: ") + job->message;
        return nullptr;
    }
    return output;
}

} // namespace plat::ui
