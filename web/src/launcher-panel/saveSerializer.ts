// Whole-list saves, one at a time: at most one POST is in flight, and the changes made meanwhile
// go out together as one later POST of the list as it is then. No change is lost, and an older list
// can never arrive after a newer one. Saves outlive the view that asked for them, so a view opened
// later waits for them (`allSavesSettled`) before it reads the list back.
//
// API: createSaveSerializer(send) -> { save(), whenIdle() }; allSavesSettled()
//   send(): posts the working copy as it is at the moment of the call; true when the server took it
//   save(): resolves with the outcome of the POST that carries the list of this moment
//   whenIdle(): resolves once no POST of this serializer is in flight or waiting
//   allSavesSettled(): resolves once no POST of any serializer is in flight or waiting

export interface SaveSerializer {
  save(): Promise<boolean>;
  whenIdle(): Promise<void>;
}

/** Every POST in flight or waiting, of every serializer. */
const unsettled = new Set<Promise<boolean>>();

function track(save: Promise<boolean>): Promise<boolean> {
  unsettled.add(save);
  void save.then(() => unsettled.delete(save));
  return save;
}

export async function allSavesSettled(): Promise<void> {
  while (unsettled.size > 0) await Promise.all(unsettled);
}

export function createSaveSerializer(send: () => Promise<boolean>): SaveSerializer {
  let inFlight: Promise<boolean> | null = null;
  let queued: Promise<boolean> | null = null;

  function launch(): Promise<boolean> {
    const run = (async () => {
      try {
        return await send();
      } catch {
        return false;
      }
    })();
    inFlight = run;
    void run.then(() => {
      if (inFlight === run) inFlight = null;
    });
    return track(run);
  }

  function save(): Promise<boolean> {
    if (!inFlight) return launch();
    // One queued POST serves every change made while this one is in flight: it reads the list
    // only when it is sent.
    queued ??= track(
      inFlight.then(() => {
        queued = null;
        return launch();
      }),
    );
    return queued;
  }

  async function whenIdle(): Promise<void> {
    while (queued || inFlight) await (queued ?? inFlight);
  }

  return { save, whenIdle };
}
