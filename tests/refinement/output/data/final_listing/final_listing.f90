! Expected lines of the final listing: a phase heading, one reflection line of each layout and
! the R-factor table of pattern 2 with its parameter-file lines, written with the Fortran
! formats of the listing from the values the test puts into the model.
! Build: gfortran -o final_listing final_listing.f90 && ./final_listing
program final_listing
  implicit none
  integer :: i
  real :: hw, eta, tth, ic, io, sg, ff, d, corr, lp, hwg, hwl, hr1, hr2, hr3, halfl, etar, sc, rmag, alpha, beta
  real :: vol1, var1, vol12, var12
  character(len=164) :: name

  open(7, file='final_listing_out.txt', status='replace')
  open(8, file='final_listing_sum.txt', status='replace')
  open(2, file='final_listing_rpa.txt', status='replace')

  name = 'PbSO4 anglesite, a name longer than thirty characters'
  write(7, '(/,1X,110A1)') ('-', i = 1, 110)
  write(7, '(2(A,I3),A,A30)') ' Pattern#', 1, ' Phase No: ', 3, ' Phase name: ', name
  write(7, '(1X,110A1)') ('-', i = 1, 110)

  hw = 0.123456; eta = 0.4567; tth = 45.6789; ic = 12345.67; io = 12001.5; sg = 110.25
  ff = 876.5432; d = 1.987654; corr = 1.0234; lp = 2.5; hwg = 0.0812; hwl = 0.0543
  hr1 = 2.25; hr2 = -1.0; hr3 = 3.5; halfl = 0.1357; etar = 0.3 + 0.001 * tth
  sc = 0.01; rmag = sc * lp * 40.0 * corr; alpha = 0.0456; beta = 0.0312

  ! H1 H2 H3
  write(7, '(1X,I6,I4,3X,3I4,I5,I6,2F10.6,F12.3,2F11.1,F11.3,3F8.4,F10.6,F14.6)') &
      7, 1, 2, -1, 3, 1, 8, hw, eta, tth, ic, io, sg, hr1, hr2, hr3, d, corr
  write(7, '(1X,I6,I4,3X,3I4,I6,2F10.6,F12.3,3F11.1,F11.3,F10.6,F14.6)') &
      7, 1, 2, -1, 3, 8, hw, eta, tth, ic, rmag, io, sg, d, corr
  write(7, '(1X,I6,I4,3X,3I4,I6,2F10.6,F12.3,2F11.1,F11.3,F16.4,F10.6,F14.6)') &
      7, 1, 2, -1, 3, 8, hw, eta, tth, ic, io, sg, ff, d, corr
  ! H4 H6
  write(7, '(1X,I6,I4,3X,3I4,I5,I6,F8.4,F12.3,2F11.1,F11.3,4F8.4,3F8.4,F10.6,F14.6)') &
      7, 1, 2, -1, 3, 1, 8, hw, tth, ic, io, sg, hw, halfl, eta, etar, hr1, hr2, hr3, d, corr
  write(7, '(1X,I6,I4,3X,3I4,I6,F8.3,F12.3,2F11.1,F11.3,4F8.3,F10.6,F14.6)') &
      7, 1, 2, -1, 3, 8, hw, tth, ic, io, sg, hw, halfl, eta, etar, d, corr
  ! H7 time of flight and constant wavelength
  write(7, '(1X,I6,I4,3X,3I4,I5,I6,F8.3,F12.3,2F11.1,F11.3,3F8.3,3F8.4,F10.6,F14.6)') &
      7, 1, 2, -1, 3, 1, 8, hw, tth, ic, io, sg, hwg, hwl, eta, hr1, hr2, hr3, d, corr
  write(7, '(1X,I6,I4,3X,3I4,I5,I6,F10.6,F12.3,2F11.1,F11.3,3F10.6,3F10.4,F10.6,F14.6)') &
      7, 1, 2, -1, 3, 1, 8, hw, tth, ic, io, sg, hwg, hwl, eta, hr1, hr2, hr3, d, corr
  ! H8 constant wavelength, H9 time of flight, H10
  write(7, '(1X,I6,I4,3X,3I4,I6,F10.6,F12.3,3F11.1,F11.3,4F10.6,F14.6)') &
      7, 1, 2, -1, 3, 8, hw, tth, ic, rmag, io, sg, hwg, hwl, eta, d, corr
  write(7, '(1X,I6,I4,3X,3I4,I6,F10.3,F12.3,2F11.1,F11.3,3F8.3,3F10.6)') &
      7, 1, 2, -1, 3, 8, hw, tth, ic, io, sg, hwg, hwl, eta, d, alpha, beta
  write(7, '(1X,I6,I4,3X,3I4,I6,F10.6,F12.3,2F11.1,F11.3,3F10.6,F10.6,F14.6)') &
      7, 1, 2, -1, 3, 8, hw, tth, ic, io, sg, hwg, hwl, eta, d, corr * lp

  ! R-factor table of pattern 2: phase 1 structural, 2 magnetic, 3 to 11 integrated
  ! intensities (not in the table), 12 structural
  vol1 = 345.678; var1 = 0.0004; vol12 = 1000.5; var12 = 0.25
  do i = 7, 8
    write(i, '(/,A)') '     -----------------------------------------------------'
    write(i, '(A,I3)') '     BRAGG R-Factors and weight fractions for Pattern #', 2
    write(i, '(A)') '     -----------------------------------------------------'
    write(i, "(/,' => Phase:',I3,5X,A,/,' => Bragg R-factor: ',G10.3,'   Vol:',F9.3,'(',F6.3,')  Fract(%): '," // &
          "F7.2,'(',F5.2,')',/,' => Rf-factor=',G10.3,'         ATZ:',F16.3,'   Brindley: ',F7.4)") &
          1, 'Anglesite', 5.4321, vol1, sqrt(var1), 62.5, 1.25, 3.21, 1234.567, 1.0
    write(i, "(/,' => Phase:',I3,5X,A,/,' => Magnetic R-factor: ',G10.3)") 2, 'Magnetic part', 12.34
    write(i, "(/,' => Phase:',I3,5X,A,/,' => Bragg R-factor: ',G10.3,'   Vol:',F9.3,'(',F6.3,')  Fract(%): '," // &
          "F7.2,'(',F5.2,')',/,' => Rf-factor=',G10.3,'         ATZ:',F16.3,'   Brindley: ',F7.4)") &
          12, 'Second', 0.0123, vol12, sqrt(var12), 37.5, 0.75, 1234.5, 98765.4, 0.9876
  end do
  write(2, '(A,2F9.3,4F12.3)') 'BRAG1', 5.4321, 3.21, vol1, 62.5, 1234.567, 1.0
  write(2, '(A,2F9.3,4F12.3)') 'BRAG2', 12.34, 0.0, 0.0, 0.0, 0.0, 1.0
  write(2, '(A,2F9.3,4F12.3)') 'BRAG12', 0.0123, 1234.5, vol12, 37.5, 98765.4, 0.9876
end program final_listing
