! Expected lines of reflection_exports_test.cpp: every layout of the structure-factor file
! (Fou) and of the reflection file (Hkl), the intensity list of a profile-matching phase and
! the saved-results file, written by gfortran from the same formats and values.
program reflection_exports
  implicit none
  integer, parameter :: nr = 3
  integer :: h(nr) = [1, 2, 0], k(nr) = [-2, 0, 0], l(nr) = [3, 0, 4], code(nr) = [1, 2, 1]
  integer :: ivk(nr) = [1, 0, 0], mlt(nr) = [4, 2, 2], icod(nr) = [7, 0, 0]
  real :: hr(3, nr) = reshape([1.5, -2.0, 3.25, 2.0, 0.0, 0.0, 0.0, 0.0, 4.0], [3, nr])
  real :: pos(nr) = [35.125, 40.5, 45.0], hw(nr) = [0.1234, 0.15, 0.2], d(nr) = [2.5, 2.2, 2.0]
  real :: lp(nr) = [12.5, 10.0, 8.0], ff(nr) = [156.25, 90.0, 0.00004], phi(nr) = [0.7, 0.0, 1.2]
  real :: a(nr) = [10.5, 9.0, 0.001], b(nr) = [-6.25, 1.0, 0.002], corr(nr) = [0.95, 1.0, 1.1]
  real :: s = 0.002, icalc(nr) = [1234.5, 900.0, 0.01], iobs(nr) = [1200.25, 950.0, 0.0005]
  real :: sig(nr) = [35.5, 30.0, 0.02], rho(nr) = [1.05, 0.98, 1.0], o(nr) = [0.8, 0.9, 1.0e-8]
  real :: v(nr) = [0.0004, 0.0009, 0.0001], fo(nr) = [11.5, 9.4, 0.003], fc(nr) = [12.25, 9.1, 0.004]
  real :: sfo(nr) = [0.35, 0.3, 0.001]
  logical :: floored(nr) = [.false., .false., .true.]
  character(len=164) :: name = 'Lead sulphate anglesite, a name of more than thirty characters'
  character(len=20) :: sg = 'P n m a'
  real :: cell(6) = [8.479, 5.397, 6.958, 90.0, 90.0, 90.0], lambda1 = 1.54056, temp = 295.5
  real :: kv(3) = [0.5, 0.0, 0.25], atz = 1213.0
  integer :: numor = 1234, nref = 3
  integer :: fous(12) = [1, -1, 2, 7, -2, 3, -3, 4, -4, 6, -6, 5]
  integer :: hkls(15) = [1, 1, 1, 1, 1, 1, 2, -2, 3, -3, 4, 4, 5, 5, 6]
  integer :: jobs(15) = [0, 0, 0, 0, 2, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0]
  integer :: unis(15) = [0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]
  integer :: nvks(15) = [0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0]
  character(len=150) :: title = 'COMM Saved results of a profile-matching run'
  integer :: i, c, fou, hkl, job, uni, nvk, jbt
  real :: fcm, fobs, sf, f2s, stl, q, f, val, sg2

  ! --- structure-factor file, a phase with a structural model (Jbt 0), then Fou -2 and 3 of a
  ! profile-matching phase (Jbt 2)
  open(1, file='fou_layouts.txt', status='replace')
  do c = 1, 14
    if (c <= 12) then
      fou = fous(c); jbt = 0
    else if (c == 13) then
      fou = -2; jbt = 2
    else
      fou = 3; jbt = 2
    end if
    if (fou /= 7) write(1, '(A,I3,1X,A30)') ' Phase no.: ', 1, name
    do i = 1, nr
      if (code(i) /= 1) cycle
      call derived(i, jbt)
      select case (fou)
      case (1); write(1, '(3I5,4F10.4)') h(i), k(i), l(i), fc(i), phi(i), fo(i), sfo(i)
      case (-1); write(1, '(3I5,4F10.4)') h(i), k(i), l(i), fcm, phi(i), fobs, sf
      case (2, 7); write(1, '(3I4,2F8.2)') h(i), k(i), l(i), fo(i), sfo(i)
      case (-2); write(1, '(3I4,2F8.2)') h(i), k(i), l(i), fobs, sf
      case (3, -3); write(1, '(3I4,3F12.4,F8.5)') h(i), k(i), l(i), a(i), b(i), fobs, stl
      case (4, -4); write(1, '(3I4,3F12.4)') h(i), k(i), l(i), fobs, fcm, phi(i) * 57.29578
      case (6); write(1, '(3I4,3F12.4)') h(i), k(i), l(i), fobs * cos(phi(i)), fobs * sin(phi(i)), sf
      case (-6); write(1, '(3I4,3F12.4)') h(i), k(i), l(i), a(i), b(i), sf
      end select
    end do
  end do
  close(1)

  ! --- reflection file
  open(1, file='hkl_layouts.txt', status='replace')
  do c = 1, 15
    hkl = hkls(c); job = jobs(c); uni = unis(c); nvk = nvks(c)
    if (hkl == -2) then
      write(1, '(A)') '>  h   k   l          Fwhm         F2 '
    else
      write(1, '(A,I3,1X,A15,1X,I6,A,I8,F8.2,A)') '>Phase no.: ', 1, name, nref, ' reflections, N&T: ', numor, temp, &
        '    (The # of eff. reflections may be lower)'
      write(1, '(A,6F12.5)') '!  SPGR: '//trim(sg)//';  CELL: ', cell
      select case (hkl)
      case (1)
        if (abs(job) > 1 .and. job /= 4) then
          write(1, '(A)') '   h   k   l Mult    Intensity    S.Factor      2T         D(A)    Q(A-1 )'
        else
          write(1, '(A)') ' Code h   k   l  Mult     D(A)      2T         HW       Iobs    Icalc   io-ic'
        end if
      case (2); write(1, '(A)') '   h   k   l    Mult  sinT/lamb    2T       Fwhm         F2      sf2'
      case (3, -3); write(1, '(A)') '   h   k   l    Mult    Freal       Fimag        2T            Intensity  Code'
      case (4)
        if (nvk /= 0) then
          write(1, '(A)') '(4i4,2f12.4,i4,3f8.0)'
          write(1, '(F8.4,A)') lambda1, '   0   0'
          write(1, '(I4)') nvk
          write(1, '(I3,3F10.5)') 1, kv
        else
          write(1, '(A)') '(3i4,2f12.4,i4,3f8.4)'
          write(1, '(F8.4,A)') lambda1, '   0   0'
        end if
      case (5)
        if (nvk /= 0) then
          write(1, '(A)') '   h   k   l ivk Mult     S.Factor        2T             D(A)        Q(A-1)         F^2'
          write(1, '(A,I3)') ' Number of propagation vectors:', nvk
          write(1, '(I3,2X,3F10.5)') 1, kv
        else
          write(1, '(A,F15.4)') '   h   k   l  Mult     S.Factor        2T             D(A)        Q(A-1)         F^2    ATZ:', atz
        end if
      end select
    end if
    do i = 1, nr
      call derived(i, 0)
      select case (hkl)
      case (1)
        if (abs(job) < 2) then
          if (nvk /= 0) then
            if (uni == 1) then
              write(1, '(I3,3F8.4,I8,F9.5,2F10.3,2F9.2)') ivk(i), hr(:, i), mlt(i), d(i), pos(i), hw(i), iobs(i), icalc(i)
            else
              write(1, '(I3,3F8.4,I8,F9.5,F10.3,F10.6,2F9.2)') ivk(i), hr(:, i), mlt(i), d(i), pos(i), hw(i), iobs(i), icalc(i)
            end if
          else
            if (uni == 1) then
              write(1, '(I3,3I4,I6,F10.6,2F10.3,3F9.1)') code(i), h(i), k(i), l(i), mlt(i), d(i), pos(i), hw(i), &
                iobs(i), icalc(i), iobs(i) - icalc(i)
            else
              write(1, '(I3,3I4,I6,F10.6,F10.3,F10.6,3F9.1)') code(i), h(i), k(i), l(i), mlt(i), d(i), pos(i), hw(i), &
                iobs(i), icalc(i), iobs(i) - icalc(i)
            end if
          end if
        else if (code(i) == 1) then
          write(1, '(3I4,I5,F13.2,F12.4,F12.4,2F10.6)') h(i), k(i), l(i), mlt(i), icalc(i), sqrt(abs(ff(i))), pos(i), d(i), q
        end if
      case (2)
        if (code(i) == 1) write(1, '(3I4,I8,F10.5,F10.4,F10.5,F10.3,F10.4)') h(i), k(i), l(i), mlt(i), stl, pos(i), &
          hw(i), ff(i), f2s
      case (-2)
        if (code(i) == 1) write(1, '(3I4,F15.6,F15.4)') h(i), k(i), l(i), hw(i), ff(i)
      case (3, -3)
        if (code(i) == 1) write(1, '(3I4,I8,3F12.4,F16.4,I5)') h(i), k(i), l(i), mlt(i), a(i), b(i), pos(i), icalc(i), icod(i)
      case (4)
        if (code(i) /= 1) cycle
        if (nvk /= 0) then
          write(1, '(4I4,2F14.4,A)') h(i), k(i), l(i), ivk(i), ff(i), f2s, '   1'
        else
          write(1, '(3I4,2F14.4,A)') h(i), k(i), l(i), ff(i), f2s, '   1'
        end if
      case (5)
        if (code(i) /= 1) cycle
        if (nvk /= 0) then
          write(1, '(4I4,I5,F14.5,F14.4,2F14.5,F14.5)') h(i), k(i), l(i), ivk(i), mlt(i), sqrt(abs(ff(i))), pos(i), d(i), q, ff(i)
        else
          write(1, '(3I4,I5,F14.5,F14.4,2F14.6,F14.5)') h(i), k(i), l(i), mlt(i), sqrt(abs(ff(i))), pos(i), d(i), q, ff(i)
        end if
      end select
    end do
    if (hkl == 1) write(1, '(A)') '        '
  end do
  close(1)

  ! --- intensity list of a profile-matching phase: Jbt 2 without vectors, Jbt -2 with one
  do c = 1, 2
    if (c == 1) then
      open(1, file='phase_list_jbt2.txt', status='replace'); jbt = 2; nvk = 0
    else
      open(1, file='phase_list_jbt-2.txt', status='replace'); jbt = -2; nvk = 1
    end if
    write(1, '(2(A,I3),1X,A20,A,F9.6,A,6F10.4)') ' Pattern#', 1, ' Phase No: ', 1, name, ' Lambda: ', lambda1, ' CELL: ', cell
    write(1, '(2I8,F8.2,3A)') nref, numor, temp, '  SPGr: ', trim(sg), '  <-- The number of effective reflections may be lower'
    if (nvk /= 0) then
      write(1, '(A,I3)') ' Number of propagation vectors:', nvk
      write(1, '(I3,2X,3F10.5)') 1, kv
    end if
    do i = 1, nr
      if (code(i) /= 1) cycle
      f = abs(s * lp(i) * ff(i) * corr(i))
      if (jbt == 2) then
        val = max(1.0e-6, f / rho(i)); sg2 = sig(i)
      else
        val = sqrt(abs(ff(i) / rho(i))); sg2 = sfo(i)
      end if
      if (nvk /= 0) then
        write(1, '(4I4,I5,2F15.3,2(1X,F12.4))') h(i), k(i), l(i), ivk(i), mlt(i), max(val, 0.001), max(sg2, 0.002), pos(i), hw(i)
      else
        write(1, '(3I4,I5,2F15.3,2(1X,F12.4))') h(i), k(i), l(i), mlt(i), max(val, 0.001), max(sg2, 0.002), pos(i), hw(i)
      end if
    end do
    close(1)
  end do

  ! --- saved-results file appended to an earlier run's, plot range 30 to 40
  open(1, file='sav_appended.txt', status='replace')
  write(1, '(A)') 'an earlier run'
  write(1, '(I4)') -100
  write(1, '(A)') title(5:150)
  write(1, '(2I8,F8.2)') 1, numor, temp
  do i = 1, nr
    if (code(i) /= 1 .or. pos(i) < 30.0 .or. pos(i) > 40.0) cycle
    write(1, '(4I4,F14.3,F12.4,F12.6)') h(i), k(i), l(i), mlt(i), max(iobs(i), 0.001), pos(i), d(i)
  end do
  write(1, '(I4)') -100
  close(1)

contains

  subroutine derived(i, jbt)
    integer, intent(in) :: i, jbt
    if (abs(jbt) == 2 .or. abs(jbt) == 3) then
      fobs = sqrt(abs(ff(i) / rho(i))); fcm = fobs; sf = 0.0
    else
      fcm = sqrt(a(i) * a(i) + b(i) * b(i)); fobs = fcm / rho(i)
      if (floored(i)) then
        sf = fcm * sqrt(abs(v(i)))
      else
        sf = fcm * sqrt(abs(v(i))) / (2.0 * o(i) * rho(i))
      end if
    end if
    if (sf < 0.01 .and. fobs < 0.01) sf = 1.0
    f2s = sig(i) / (lp(i) * s * corr(i))
    stl = 0.5 / d(i)
    q = 6.2831853 / d(i)
  end subroutine derived

end program reflection_exports
