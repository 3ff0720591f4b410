/*
 * Fills the worker's fields from the inputs; the three JSON records become QVariantMaps, which
 * sort by key, so their original member order is lost.
 */
#include "component/ttsruninputs.h"

#include "server/engine/ttsthread.h"

void copy_tts_run_inputs(TTSThread &worker, const TtsRunInputs &inputs)
{
    worker.select_voice = inputs.select_voice.toVariant().toMap();
    worker.tts_type = inputs.tts_type.toVariant().toMap();
    worker.emo_json = inputs.emo_json.toVariant().toMap();
    worker.success_cut_dir = inputs.success_cut_dir;
    worker.srt_data_list = inputs.srt_data_list;
}
