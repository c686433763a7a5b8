#include "host/outputs/run_outputs.h"

#include <iostream>
#include <system_error>
#include <utility>

#include "host/outputs/video/video_format.h"
#include "host/run_stop.h"

namespace vemko::host {

namespace {

namespace fs = std::filesystem;

// What went wrong with an output that has closed, said once: not again when it is what ended the
// run. An output that failed makes a run that ended well end with the output's status.
void say_output_failure(const std::string& failure, const std::string& said, int& status) {
  if (failure.empty()) return;
  if (failure != said) std::cerr << "vemko: " << failure << "\n";
  if (status == 0) status = kOutputFailedStatus;
}

}  // namespace

RunOutputs::RunOutputs(const OutputRequest& request, hw::Machine& machine)
    : request_(request), machine_(machine) {}

std::unique_ptr<RunOutputs> RunOutputs::open(const OutputRequest& request, hw::Machine& machine,
                                             int& status) {
  std::unique_ptr<RunOutputs> outputs(new RunOutputs(request, machine));
  const auto refuse = [&status](const std::string& line, int with) {
    std::cerr << "vemko: " << line << "\n";
    status = with;
    return nullptr;
  };

  if (request.audio_out) {
    std::string error;
    outputs->capture_ = WavCapture::open(*request.audio_out, error);
    if (!outputs->capture_) return refuse(error, 2);
    if (!request.headless) {
      // A capture that failed writes nothing more (WavCapture::write); the flag tells the
      // machine's side, which must not read the capture while the writing thread may change it.
      RunOutputs* self = outputs.get();
      outputs->capture_behind_ =
          std::make_unique<WriteBehind<std::int16_t>>([self](std::span<const std::int16_t> stereo) {
            self->capture_->write(stereo);
            if (self->capture_->failed())
              self->capture_failed_.store(true, std::memory_order_release);
          });
    }
  }

  if (request.video_out) {
    std::string error;
    // The window records through its own encoder thread, once it is open.
    if (!request.headless && !video_format_for(*request.video_out))
      error = refused_video_name(*request.video_out);
    else if (request.headless)
      outputs->video_ = VideoRecorder::open(*request.video_out, request.video_fps, error);
    if (!error.empty()) return refuse(error, 2);
  }

  if (request.record) {
    // Its first line is written at once: a record that cannot be written at all ends the run
    // before it starts. The keys are written behind.
    outputs->record_file_ =
        std::make_unique<LineFile>(*request.record, "the key record", true, &ends_a_recorded_key);
    outputs->recorder_.emplace(outputs->record_text_);
    if (!outputs->record_file_->write_now(outputs->take_record_text()))
      return refuse(outputs->record_file_->failure(), 1);
  }

  if (request.trace) {
    // The window writes it behind, off the machine's lock; a headless run as it goes, so that a
    // full disk ends it at the same place every time.
    outputs->trace_ = std::make_unique<TraceWriter>(*request.trace, !request.headless);
    TraceWriter& trace = *outputs->trace_;
    if (!trace.ok()) return refuse(trace.failure(), 2);
    // A trace that cannot be written ends the run at its next check point.
    machine.ports().set_observer([&trace](const hw::PortAccess& access) {
      trace.port(access);
      if (!trace.ok()) stop_run({kOutputFailedStatus, trace.failure()});
    });
    machine.cd_rom_extension().set_observer([&trace](const hw::MscdexCall& call) {
      trace.mscdex(call);
      if (!trace.ok()) stop_run({kOutputFailedStatus, trace.failure()});
    });
  }
  return outputs;
}

void RunOutputs::audio(std::span<const std::int16_t> stereo) {
  if (capture_behind_) {
    // Its failure (written once, before the flag) ends the run at the next block after it.
    if (capture_failed_.load(std::memory_order_acquire)) {
      stop_run({kOutputFailedStatus, capture_->failure()});
    } else {
      capture_behind_->post(stereo);
    }
  } else if (capture_) {
    capture_->write(stereo);
    if (capture_->failed()) stop_run({kOutputFailedStatus, capture_->failure()});
  }
  if (video_) {
    video_->audio(stereo);
    if (video_->failed()) stop_run({kOutputFailedStatus, video_->failure()});
  }
}

void RunOutputs::pictures_until(double until_s) {
  if (!video_) return;
  // One that cannot be written ends the run at its next check point.
  video_->frames_until(machine_, until_s);
  if (video_->failed()) stop_run({kOutputFailedStatus, video_->failure()});
}

void RunOutputs::record_key(hw::BiosKey key, double at_s) {
  if (!recorder_ || record_stopped_) return;
  // A key whose write failed ends the run at the next key: the record keeps its keys up to the
  // last one written whole.
  if (!record_file_->ok()) {
    record_stopped_ = true;
    stop_run({kOutputFailedStatus, record_file_->failure()});
    return;
  }
  recorder_->record(key, at_s);
  record_file_->write(take_record_text());
}

void RunOutputs::record_end(double at_s) {
  if (!recorder_ || record_stopped_) return;
  recorder_->record_end(at_s);
  record_file_->write(take_record_text());
}

std::string RunOutputs::take_record_text() {
  std::string text = std::move(record_text_).str();
  record_text_.str({});
  return text;
}

void RunOutputs::close_with_the_video(std::function<std::optional<std::string>()> stop) {
  stop_window_recordings_ = std::move(stop);
}

void RunOutputs::close(const std::string& said, int& status) {
  machine_.ports().set_observer([](const hw::PortAccess&) {});
  machine_.cd_rom_extension().set_observer([](const hw::MscdexCall&) {});
  machine_.audio().set_output([](std::span<const std::int16_t>) {});
  if (const auto stopped = run_stop(); stopped && status == 0) status = stopped->status;
  if (trace_) {
    trace_->close();
    say_output_failure(trace_->failure(), said, status);
  }
  if (capture_) {
    capture_behind_.reset();  // what waits is written first
    capture_->close();
    std::string failure = capture_->failure();
    // A WAV of no sound is only a header: no player has anything to play.
    if (failure.empty() && capture_->frames_written() == 0) {
      std::error_code ignored;
      fs::remove(*request_.audio_out, ignored);
      failure = "the audio output " + request_.audio_out->string() +
                " got no sound, as no time passed (in a key script only waits let time pass); "
                "it was removed";
    }
    say_output_failure(failure, said, status);
  }
  if (video_) {
    if (!video_->failed()) video_->frames_until(machine_, machine_.clock().now_s());
    say_output_failure(video_->finish().value_or(""), said, status);
  }
  if (stop_window_recordings_)
    say_output_failure(stop_window_recordings_().value_or(""), said, status);
  if (record_file_) {
    record_file_->close();
    say_output_failure(record_file_->failure(), said, status);
  }
}

}  // namespace vemko::host
