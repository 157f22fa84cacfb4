! Expected point files, simulated-count heading and TOF resolution template of
! point_files_test.cpp, written by gfortran from the same formats and values.
program point_files
  implicit none
  integer, parameter :: n = 7
  real :: txv(n) = [10.0, 10.5, 11.0, 11.5, 12.0, 12.5, 13.0]
  real :: y(n) = [100.5, 120.25, 300.0, 250.75, 130.0, 110.0, 95.5]
  real :: yc(n) = [0.0, 10.5, 180.25, 140.0, 12.0, 0.0, 0.0]
  real :: bk(n) = [100.0, 101.5, 102.5, -2.5, 104.0, 105.5, 97.0]
  real :: var(n) = [100.5, 120.25, 300.0, 250.75, 130.0, 110.0, 95.5]
  real :: thmin = 10.0, step = 0.5, thmax = 13.0, zero = 0.02, zero_i = 0.01, z, temp = 295.5
  character(len=512) :: datafile = 'pbso4_data', code = 'pts'
  character(len=150) :: title = 'A simulated pattern'
  integer :: i
  real :: d(4) = [1.0, 1.0005, 1.2, 1.5], s2(4) = [12.5, 13.0, 14.25, 20.5], g(4) = [0.5, 0.6, 0.75, 1.25]
  real :: al(4) = [0.1, 0.11, 0.12, 0.13], be(4) = [0.03, 0.031, 0.032, 0.033], pos(4)
  real :: dtt1 = 6000.25, dtt2 = -1.5, tzero = 3.5
  integer :: lines

  z = zero + zero_i
  open(1, file='bac_constant.txt', status='replace')
  write(1, '(3F16.6,A,A)') thmin - z, step, thmax - z, '  Background of: ', datafile
  write(1, '(10I8)') (nint(bk(i)), i = 1, n)
  close(1)
  open(1, file='dif_constant.txt', status='replace')
  write(1, '(3F16.6,A,A)') thmin - z, step, thmax - z, '  Difference of: ', code
  write(1, '(10I8)') (nint(y(i) - bk(i) - yc(i)), i = 1, n)
  close(1)
  open(1, file='bac_free.txt', status='replace')
  write(1, '(A,A)') '!  Background of: ', datafile
  do i = 1, n
    write(1, '(2F14.4)') txv(i) - z, bk(i)
  end do
  close(1)
  open(1, file='dif_free.txt', status='replace')
  write(1, '(A,A)') '!  Difference pattern for : ', code
  do i = 1, n
    write(1, '(2F14.4)') txv(i) - z, y(i) - bk(i) - yc(i)
  end do
  close(1)
  open(1, file='xydata.txt', status='replace')
  write(1, '(A)') 'XYDATA'
  write(1, '(A,A)') 'Zero-corrected difference pattern + background of:', code
  write(1, '(A,F14.6)') 'INTER   1.0  1.0  0', step
  write(1, '(A,F12.4)') 'TEMP  ', temp
  write(1, '(A)') '2Theta/TOF/E(KeV)     Intensity         Sigma'
  write(1, '(A)') repeat('-', 45)
  do i = 1, n
    write(1, '(F17.4,2F14.2)') txv(i) - z, y(i) - yc(i), sqrt(var(i))
  end do
  close(1)
  ! The simulated pattern of a calculated profile of zeros: ten counts of 0.
  open(1, file='sim_zero.txt', status='replace')
  write(1, '(3F16.6,2X,A)') thmin, step, thmax, trim(title)
  write(1, '(8I10)') (0, i = 1, 10)
  close(1)
  ! TOF template: one bank of pattern 1, profile 10, the second d within 0.001 of the first.
  do i = 1, 4
    pos(i) = dtt1 * d(i) + 2.5
  end do
  open(1, file='tof_template.txt', status='replace')
  write(1, '(A)') '  Instrumental Resolution Parameters for TOF (numerical look-up table)'
  write(1, '(A)') '! To be used with function NPROF=9 in Refinora (Res=5)'
  write(1, '(A,I2)') '! ----------------------------------------------------  Bank', 1
  write(1, '(A)') '!  Type of profile function: back-to-back expon * pseudo-Voigt'
  write(1, '(A)') 'NPROF   9'
  write(1, '(A)') '!       Tof-min(us)       step      Tof-max(us)'
  write(1, '(A,3F14.5)') 'TOFRG', 1000.0, 2.0, 5000.0
  write(1, '(A)') '!             Zero        Dtt1              Dtt2'
  write(1, '(A,3F14.5)') 'ZD2TOF', tzero, dtt1, dtt2
  write(1, '(A)') '!     TOF-TWOTH of the bank'
  write(1, '(A,F12.3)') 'TWOTH', 145.0
  write(1, '(A,I2)') '!  d-spacing       Sigma^2         Gamma         Alpha          Beta        Shift    for pattern #', 1
  write(1, '(A)') 'LIST_SIG_GAM_ALF_BET_SHIFT    NPOINTS <- Put here the number of points by editing NPOINTS below'
  lines = 0
  do i = 1, 4
    if (i == 2) cycle
    write(1, '(F12.5,5F14.5)') d(i), s2(i), g(i), al(i), be(i), pos(i) - dtt1 * d(i)
    lines = lines + 1
  end do
  write(1, '(A,I6,A)') 'NPOINTS', lines, '   <- Remove this line and put NPOINTS in the item LIST_SIG_GAM_ALF_BET'
  write(1, '(A)') 'END'
  close(1)
end program point_files
